# Sourced by build.sh and test.sh: sets `build` to BUILD_DIR, or else to the
# folder of PRESET (release by default) in CMakePresets.json.
case ${PRESET:-release} in
    release) build=$root/build ;;
    debug) build=$root/build-debug ;;
    sanitizer) build=$root/build-asan ;;
    *) echo "unknown PRESET '${PRESET}' (release, debug or sanitizer)" >&2; exit 2 ;;
esac
build=${BUILD_DIR:-$build}
