#!/usr/bin/env bash
# The quick start: installs what building the tools needs (nothing the tests
# need), builds the tools and the DOS programs without the tests, benchmarks
# and fuzzers, and renders every script in examples/ to a PNG in out/ (or the
# folder given). JOBS=N limits the build's parallelism, BUILD_DIR moves the build.
# usage: tools/examples.sh [OUTDIR]
# example: JOBS=4 bash tools/examples.sh /tmp/pictures
set -euo pipefail
case ${1:-} in
    -h|--help) sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "$0: unknown option '$1'; the only operand is OUTDIR (see --help)" >&2; exit 2 ;;
esac
if [[ $# -gt 1 ]]; then echo "$0: one OUTDIR at most, got $# operands (see --help)" >&2; exit 2; fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
out=${1:-$root/out}
BUILD_DIR=$build DEPS=build QUIET=1 bash "$root/tools/build.sh" -DCPT_TESTS=OFF
bash "$root/tools/run_examples.sh" "$build" "$out"
