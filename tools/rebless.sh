#!/usr/bin/env bash
# Renders every example script and DOS example program again, shows how each
# picture differs from its reference in tests/golden/ (with a picture of the
# difference), and only then, once confirmed, writes the new references.
# usage: tools/rebless.sh [--yes] [BUILD_DIR]
# example: bash tools/rebless.sh --yes build
set -euo pipefail

yes=0
build=
for arg in "$@"; do
    case $arg in
        --yes) yes=1 ;;
        -h|--help)
            echo "usage: $0 [--yes] [BUILD_DIR]"
            echo "Shows what changed in the example pictures against tests/golden/, then asks"
            echo "before writing the new references (--yes writes without asking)."
            echo "example: bash $0 --yes build"
            exit 0 ;;
        -*) echo "$0: unknown option '$arg'" >&2; exit 2 ;;
        *) build=$arg ;;
    esac
done
root=$(cd "$(dirname "$0")/.." && pwd)
build=${build:-$root/build}
golden=$root/tests/golden
cptdraw=$build/tools/cptdraw
cptdos=$build/tools/cptdos
for tool in "$cptdraw" "$cptdos"; do
    [[ -x $tool ]] || { echo "$0: no $tool; build the project first" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
diffs=$build/rebless-diff
rm -rf "$diffs"
mkdir -p "$work/dos" "$diffs/dos"

changed=()  # reference paths relative to tests/golden

render() {  # REL: then the command that writes $work/REL with --pbm
    local rel=$1; shift
    local status=0
    "$@" > "$work/${rel%.pbm}.out" 2>&1 || status=$?
    # 1 is a display that differs from the reference: what is looked for here.
    if [[ $status -ne 0 && $status -ne 1 ]]; then
        echo "$0: $rel: the run failed (exit status $status):" >&2
        cat "$work/${rel%.pbm}.out" >&2
        exit 1
    fi
    local line
    if [[ ! -f $golden/$rel ]]; then
        echo "new        $rel"
        changed+=("$rel")
        return
    fi
    line=$(grep '^expect ' "$work/${rel%.pbm}.out" | tail -n 1)
    if [[ $line == *": same" ]]; then
        echo "same       $rel"
    else
        echo "changed    $rel: ${line#*differs: }"
        echo "           difference: $diffs/${rel%.pbm}.png"
        changed+=("$rel")
    fi
}

# expect_args REL: --expect and --diff while a reference exists
expect_args() {
    [[ -f $golden/$1 ]] && echo "--expect $golden/$1 --diff $diffs/${1%.pbm}.png"
    return 0
}

for script in "$root"/examples/*.cpt; do
    name=$(basename "$script" .cpt)
    rel=$name.pbm
    # shellcheck disable=SC2046
    render "$rel" "$cptdraw" --pbm "$work/$rel" $(expect_args "$rel") "$script"
done
for asm in "$root"/examples/dos/*.asm; do
    stem=$(basename "$asm" .asm)
    rel=dos/$stem.pbm
    args=$(awk -v s="$stem" '$1 == s { $1 = ""; print substr($0, 2) }' "$golden/dos/args.txt")
    # shellcheck disable=SC2046,SC2086
    render "$rel" "$cptdos" --write-dir "$work/dos" --pbm "$work/$rel" $(expect_args "$rel") \
        "$build/dos/${stem^^}" $args
done
# The C examples that come with an input file (NAME.c and NAME.input, or a folder NAME/ with NAME.input).
for input in "$root"/examples/dos/*.input "$root"/examples/dos/*/*.input; do
    [[ -f $input ]] || continue
    stem=$(basename "$input" .input)
    rel=dos/$stem.pbm
    # shellcheck disable=SC2046
    render "$rel" "$cptdos" --write-dir "$work/dos" --input "$input" --pbm "$work/$rel" $(expect_args "$rel") \
        "$build/dos/${stem^^}.COM"
done

stale=()
for ref in "$golden"/*.pbm "$golden"/dos/*.pbm; do
    [[ -f $ref ]] || continue
    rel=${ref#"$golden"/}
    [[ -f $work/$rel ]] || { echo "stale      $rel (no example draws it)"; stale+=("$rel"); }
done

count=$(( ${#changed[@]} + ${#stale[@]} ))
if [[ $count -eq 0 ]]; then
    echo "Every reference matches; nothing to write."
    exit 0
fi
if [[ $yes -eq 0 ]]; then
    if [[ ! -t 0 ]]; then
        echo "$count reference(s) would change; run again with --yes to write them."
        exit 1
    fi
    read -r -p "Write $count reference(s)? [y/N] " answer
    [[ $answer == [yY]* ]] || { echo "Nothing written."; exit 1; }
fi
for rel in "${changed[@]}"; do cp "$work/$rel" "$golden/$rel"; done
for rel in "${stale[@]}"; do rm "$golden/$rel"; done
echo "Wrote ${#changed[@]} and removed ${#stale[@]} reference(s) in tests/golden/."
