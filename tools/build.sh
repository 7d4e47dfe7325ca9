#!/usr/bin/env bash
# Configures and builds the project with a preset of CMakePresets.json:
# PRESET=release (default, into build/), debug (build-debug/) or sanitizer
# (build-asan/). BUILD_DIR and BUILD_TYPE override the preset's folder and
# build type, JOBS the build's parallelism (default: every core); DEPS=build
# installs only what the tools need. Extra arguments go to cmake's configure
# step. QUIET=1 prints one progress line and keeps the compiler's output in
# BUILD/build.log, shown only when the build fails.
# usage: tools/build.sh [CMAKE_CONFIGURE_OPTION...]
# example: JOBS=6 PRESET=sanitizer bash tools/build.sh -DCPT_WERROR=ON
set -euo pipefail
case ${1:-} in -h|--help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;; esac
root=$(cd "$(dirname "$0")/.." && pwd)
preset=${PRESET:-release}
source "$root/tools/build_dir.sh"
if [[ ${DEPS:-} == build ]]; then bash "$root/tools/ensure_deps.sh" --build; else bash "$root/tools/ensure_deps.sh"; fi
args=(--preset "$preset" -B "$build")
if [[ -n ${BUILD_TYPE:-} ]]; then args+=("-DCMAKE_BUILD_TYPE=$BUILD_TYPE"); fi
jobs=${JOBS:-$(nproc)}
if [[ -z ${QUIET:-} ]]; then
  (cd "$root" && cmake "${args[@]}" "$@" >/dev/null)
  cmake --build "$build" -j"$jobs"
  exit 0
fi
mkdir -p "$build"
log=$build/build.log
echo "Building in $build with $jobs jobs (log: $log)..." >&2
if ! { (cd "$root" && cmake "${args[@]}" "$@") && cmake --build "$build" -j"$jobs"; } >"$log" 2>&1; then
  grep -E -m 10 'error|Error|not found' "$log" >&2 || tail -n 10 "$log" >&2
  echo "$0: the build failed; the whole log is $log" >&2
  exit 1
fi
