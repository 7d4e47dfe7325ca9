# Bash completion for the cptdrv tools: each tool's options, read from its own
# --help, the entry names after `cptdraw --entries`, and file names elsewhere.
# Installed as share/bash-completion/completions/<tool>; source it to try it.

_cptdrv_options() {
    "$1" --help 2>/dev/null | sed -n 's/^  *\(-[a-z], \)\{0,1\}\(--[a-z-]*\).*/\2/p' | sort -u
}

_cptdrv_entries() {
    "$1" --entries 2>/dev/null | awk 'NR > 1 { print $2 }'
}

_cptdrv() {
    local cur prev tool
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    tool=${COMP_WORDS[0]}
    if [[ $prev == --entries && ${tool##*/} == cptdraw ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$(_cptdrv_entries "$tool")" -- "$cur")
        return
    fi
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$(_cptdrv_options "$tool")" -- "$cur")
        return
    fi
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
}

complete -o filenames -F _cptdrv cptdraw cptdos cptcom cptimage cptdiff cptview
