#!/usr/bin/env bash
# Builds everything and runs every test; PRESET, BUILD_DIR and BUILD_TYPE as for
# tools/build.sh. Extra arguments go to cmake's configure step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/build_dir.sh"
BUILD_DIR=$build bash "$root/tools/build.sh" -DCPT_TESTS=ON "$@"
ctest --test-dir "$build" --output-on-failure -j"${JOBS:-$(nproc)}"
