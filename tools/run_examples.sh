#!/usr/bin/env bash
# Renders every examples/*.cpt to OUTDIR/NAME.png with an already built cptdraw.
# usage: tools/run_examples.sh BUILD_DIR OUTDIR
# example: bash tools/run_examples.sh build out
set -euo pipefail

usage() {
    echo "usage: $0 BUILD_DIR OUTDIR"
    echo "Renders examples/*.cpt to OUTDIR/NAME.png with BUILD_DIR's cptdraw (build it first)."
    echo "example: bash $0 build out"
}
case ${1:-} in
    -h|--help) usage; exit 0 ;;
    -*) echo "$0: unknown option '$1' (see --help)" >&2; exit 2 ;;
esac
if [[ $# -ne 2 ]]; then
    usage >&2
    exit 2
fi
build_dir=$1
out_dir=$2
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

cptdraw=
for candidate in "$build_dir/tools/cptdraw" "$build_dir/cptdraw"; do
    if [[ -x $candidate ]]; then cptdraw=$candidate; break; fi
done
if [[ -z $cptdraw ]]; then
    echo "$0: no cptdraw in $build_dir (expected $build_dir/tools/cptdraw); build the project first" >&2
    exit 1
fi

mkdir -p "$out_dir"
shopt -s nullglob
scripts=("$source_dir"/examples/*.cpt)
if [[ ${#scripts[@]} -eq 0 ]]; then
    echo "$0: no examples in $source_dir/examples" >&2
    exit 1
fi

failed=0
for script in "${scripts[@]}"; do
    name=$(basename "$script" .cpt)
    png="$out_dir/$name.png"
    if "$cptdraw" --png "$png" "$script" > "$out_dir/$name.txt"; then
        echo "$png"
    else
        echo "$0: $script failed (exit $?)" >&2
        failed=1
    fi
done
echo "Rendered ${#scripts[@]} example(s) into $out_dir (printed results beside each PNG as NAME.txt)."
exit $failed
