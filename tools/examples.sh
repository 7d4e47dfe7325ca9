#!/usr/bin/env bash
# Builds the tools and renders every script in examples/ to a PNG in out/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
BUILD_DIR=$build bash "$root/tools/build.sh"
bash "$root/tools/run_examples.sh" "$build" "${1:-$root/out}"
