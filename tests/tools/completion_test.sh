#!/usr/bin/env bash
# The bash completion against the built tools: options come from --help,
# entry names from --entries. Usage: completion_test.sh TOOLS_DIR SCRIPT
set -euo pipefail
PATH=$1:$PATH
source "$2"
complete_words() {
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMPREPLY=()
    _cptdrv
    echo "${COMPREPLY[*]}"
}
fails=0
check() {
    if [[ $1 != "$2" ]]; then echo "expected '$2', got '$1'"; fails=$((fails + 1)); fi
}
check "$(complete_words cptdraw --ent)" "--entries"
check "$(complete_words cptdraw --entries open_d)" "open_display"
check "$(complete_words cptdos --max-i)" "--max-instructions"
check "$(complete_words cptview --vers)" "--version"
exit $((fails != 0))
