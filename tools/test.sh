#!/usr/bin/env bash
# Builds everything and runs every test; PRESET, BUILD_DIR and BUILD_TYPE as for
# tools/build.sh. Extra arguments go to cmake's configure step; JOBS the
# parallelism of the build and of ctest.
# usage: tools/test.sh [CMAKE_CONFIGURE_OPTION...]
# example: PRESET=sanitizer bash tools/test.sh -DCPT_WERROR=ON
# One subsystem's tests, once built: ctest --test-dir build -L raster
set -euo pipefail
case ${1:-} in -h|--help) sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;; esac
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/build_dir.sh"
BUILD_DIR=$build bash "$root/tools/build.sh" -DCPT_TESTS=ON "$@"
ctest --test-dir "$build" --output-on-failure -j"${JOBS:-$(nproc)}"
