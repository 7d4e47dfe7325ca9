#!/usr/bin/env bash
# Configures and builds the project with a preset of CMakePresets.json:
# PRESET=release (default, into build/), debug (build-debug/) or sanitizer
# (build-asan/). BUILD_DIR and BUILD_TYPE override the preset's folder and
# build type; extra arguments go to cmake's configure step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=${PRESET:-release}
source "$root/tools/build_dir.sh"
bash "$root/tools/ensure_deps.sh"
args=(--preset "$preset" -B "$build")
if [[ -n ${BUILD_TYPE:-} ]]; then args+=("-DCMAKE_BUILD_TYPE=$BUILD_TYPE"); fi
(cd "$root" && cmake "${args[@]}" "$@" >/dev/null)
cmake --build "$build" -j"$(nproc)"
