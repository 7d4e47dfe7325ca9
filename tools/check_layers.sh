#!/usr/bin/env bash
# Checks every quoted #include of src/ against the folder order of
# src/layers.txt: a file of folder F includes only "cptdrv/F/..." or
# "cptdrv/G/..." for a
# folder G below F. Refused too: a folder of src/ missing from the table, a
# table entry naming a folder not listed before it (the table runs bottom to
# top, so it cannot hold a cycle), and an include that names no folder.
# Prints each fault as FILE:LINE: what is wrong, and exits 1 if there is one.
# Usage: tools/check_layers.sh [SOURCE_DIR]
# example: bash tools/check_layers.sh
set -euo pipefail
case ${1:-} in
    -h|--help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "$0: unknown option '$1' (see --help)" >&2; exit 2 ;;
esac
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

declare -A reach  # folder -> the folders below it, space-separated
faults=0
fault() { echo "$1"; faults=$((faults + 1)); }

number=0
while IFS= read -r line; do
    number=$((number + 1))
    [[ $line =~ ^([a-z_]+):(.*)$ ]] || continue
    folder=${BASH_REMATCH[1]}
    below=""
    for lower in ${BASH_REMATCH[2]}; do
        if [[ -z ${reach[$lower]+set} ]]; then
            fault "src/layers.txt:$number: $folder names '$lower', which is not a folder listed before it"
            continue
        fi
        below+=" $lower ${reach[$lower]}"
    done
    reach[$folder]=$below
done < src/layers.txt

for dir in src/*/; do
    folder=$(basename "$dir")
    if [[ -z ${reach[$folder]+set} ]]; then
        fault "src/layers.txt: src/$folder has no place in the folder order"
        continue
    fi
    allowed=" $folder ${reach[$folder]} "
    for file in "$dir"*.h "$dir"*.cpp; do
        [[ -e $file ]] || continue
        while IFS=: read -r at header; do
            if [[ ! $header =~ ^cptdrv/([a-z_]+)/ ]]; then
                fault "$file:$at: \"$header\" names no folder as cptdrv/FOLDER/"
            elif [[ $allowed != *" ${BASH_REMATCH[1]} "* ]]; then
                fault "$file:$at: $folder includes \"$header\", but ${BASH_REMATCH[1]} is not below $folder"
            fi
        done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" | sed 's/^\([0-9]*\):[^"]*"\([^"]*\)".*/\1:\2/')
    done
done
if ((faults > 0)); then
    echo "$faults faults against the folder order of src/layers.txt"
    exit 1
fi
