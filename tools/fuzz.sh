#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan and UBSan, into build-fuzz/) and runs one.
# usage:
#   tools/fuzz.sh TARGET SECONDS     fuzz for that long; the corpus is kept and grows in
#                                    fuzz/corpus/TARGET, a crash file lands in fuzz/crashes/TARGET
#   tools/fuzz.sh TARGET --runs N    N inputs from a fixed seed, starting from the seeds alone
#                                    (what CI runs)
# Either way the inputs that once broke the target (fuzz/regressions/TARGET) run first.
# TARGET: script (the cptdraw script parser and runner) or cptdos (program loading and running).
# example: bash tools/fuzz.sh script 60
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
case ${1:-} in
    -h|--help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "fuzz.sh: unknown option '$1'; TARGET comes first (see --help)" >&2; exit 2 ;;
esac
usage() { echo "usage: tools/fuzz.sh script|cptdos SECONDS | tools/fuzz.sh script|cptdos --runs N (see --help)" >&2; exit 2; }
[[ $# -eq 2 || $# -eq 3 ]] || usage
target=$1
case $target in script|cptdos) ;; *) usage ;; esac
if [[ $2 == --runs ]]; then
    [[ $# -eq 3 && $3 =~ ^[0-9]+$ ]] || usage
    limit=(-runs="$3" -seed=1)
else
    [[ $# -eq 2 && $2 =~ ^[0-9]+$ ]] || usage
    limit=(-max_total_time="$2")
fi

bash "$root/tools/ensure_deps.sh"
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCPT_SANITIZE=ON -DCPT_FUZZ=ON -DCPT_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${target}_fuzzer"
fuzzer=$build/${target}_fuzzer

export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

seeds=$(mktemp -d)
trap 'rm -rf "$seeds"' EXIT
if [[ $target == script ]]; then
    cp "$root"/examples/*.cpt "$seeds"/
else
    cp "$build"/dos/*.COM "$build"/dos/*.EXE "$seeds"/
fi
log=$(mktemp)
trap 'rm -rf "$seeds" "$log"' EXIT
regressions=("$root/fuzz/regressions/$target"/*)
if [[ -e ${regressions[0]} ]]; then
    cp "${regressions[@]}" "$seeds"/
    if ! "$fuzzer" "${regressions[@]}" >"$log" 2>&1; then
        cat "$log" >&2
        echo "fuzz.sh: $target: a regression input fails again" >&2
        exit 1
    fi
    echo "fuzz.sh: $target: ${#regressions[@]} regression inputs pass"
fi

crashes=$root/fuzz/crashes/$target
mkdir -p "$crashes"
if [[ ${limit[0]} == -runs=* ]]; then
    corpus=$(mktemp -d)
    trap 'rm -rf "$seeds" "$log" "$corpus"' EXIT
else
    corpus=$root/fuzz/corpus/$target
    mkdir -p "$corpus"
fi
status=0
"$fuzzer" "${limit[@]}" -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$crashes/" "$corpus" "$seeds" >"$log" 2>&1 || status=$?
if [[ $status -ne 0 ]]; then
    tail -n 60 "$log" >&2
    echo "fuzz.sh: $target: the fuzzer stopped with status $status; the input is kept in $crashes" >&2
    exit 1
fi
grep -E "^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)" "$log" || true
echo "fuzz.sh: $target: no fault found"
