#!/usr/bin/env bash
# Formats the project's C++ sources (every tracked .cpp and .h) with
# clang-format and the style of .clang-format.
# usage: tools/format.sh [--check]
#   tools/format.sh           rewrites the files in place
#   tools/format.sh --check   changes nothing; lists each file that is not
#                             formatted, with the lines it would change, and
#                             exits 1 if there is one
# example: bash tools/format.sh --check
# The output of clang-format differs a little between its versions; the tree
# is formatted with Debian's clang-format 14.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
case ${1:-} in
  "") check=false ;;
  --check) check=true ;;
  -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "format.sh: unknown option '$1' (--check, --help)" >&2; exit 2 ;;
esac
if ! command -v clang-format >/dev/null; then
  echo "format.sh: clang-format is missing: install the Debian package clang-format (tools/ensure_deps.sh does)" >&2
  exit 2
fi
cd "$root"
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if ! $check; then
  clang-format -i "${files[@]}"
  exit 0
fi
unformatted=0
for f in "${files[@]}"; do
  if ! clang-format "$f" | diff -u --label "$f" --label "$f (formatted)" "$f" -; then
    unformatted=$((unformatted + 1))
  fi
done
if ((unformatted > 0)); then
  echo "format.sh: $unformatted files are not formatted; tools/format.sh formats them" >&2
  exit 1
fi
