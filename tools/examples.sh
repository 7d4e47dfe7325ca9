#!/usr/bin/env bash
# The quick start: installs what building the tools needs (nothing the tests
# need), builds the tools and the DOS programs without the tests, benchmarks
# and fuzzers, and renders every script in examples/ to a PNG in out/ (or the
# folder given). JOBS=N limits the build's parallelism.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
out=${1:-$root/out}
BUILD_DIR=$build DEPS=build QUIET=1 bash "$root/tools/build.sh" -DCPT_TESTS=OFF
bash "$root/tools/run_examples.sh" "$build" "$out"
