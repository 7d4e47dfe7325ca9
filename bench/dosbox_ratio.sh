#!/usr/bin/env bash
# The compute-bound program bench/dos/compute.asm on cptdos and on DOSBox 0.74's
# interpreting (core=normal) and recompiling (core=dynamic) cores, cycles=max,
# side by side on one CPU. DOSBox's start-up (the same run of a program that
# exits at once) is subtracted; each figure is the median of RUNS runs.
#   bench/dosbox_ratio.sh [BUILD_DIR] [RUNS] [CPU]
# DOSBox is a reference only: installed from Debian here when missing, never
# needed by the build or the tests.
set -euo pipefail
if [[ ${1:-} == --help || ${1:-} == -h ]]; then sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0; fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-3}
cpu=${3:-0}
cptdos=$build/tools/cptdos
[[ -x $cptdos ]] || { echo "dosbox_ratio.sh: $cptdos: not built (bash tools/build.sh)" >&2; exit 2; }
command -v nasm >/dev/null || { echo "dosbox_ratio.sh: nasm not found (tools/ensure_deps.sh)" >&2; exit 2; }
command -v bc >/dev/null || apt-get install -y bc >/dev/null
if ! command -v dosbox >/dev/null; then
    apt-get install -y dosbox >/dev/null || { echo "dosbox_ratio.sh: cannot install dosbox" >&2; exit 2; }
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
nasm -f bin -o "$work/COMPUTE.COM" "$root/bench/dos/compute.asm"
printf '\xb8\x00\x4c\xcd\x21' > "$work/EMPTY.COM"  # mov ax, 4C00h; int 21h

conf() {  # CORE PROGRAM
    cat <<CONF
[sdl]
output=surface
[cpu]
core=$1
cycles=max
[mixer]
nosound=true
[autoexec]
mount c $work
c:
$2
exit
CONF
}

seconds() {  # COMMAND...: wall-clock seconds of one run, pinned to $cpu
    local start end
    start=$(date +%s.%N)
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy taskset -c "$cpu" "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l
}

median() { sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

for core in normal dynamic; do
    conf $core COMPUTE.COM > "$work/$core.conf"
    conf $core EMPTY.COM > "$work/$core-empty.conf"
done
: > "$work/cptdos" ; : > "$work/normal" ; : > "$work/dynamic"
for ((i = 0; i < runs; ++i)); do
    seconds "$cptdos" --max-instructions 10000000000 "$work/COMPUTE.COM" >> "$work/cptdos"
    for core in normal dynamic; do
        run=$(seconds dosbox -conf "$work/$core.conf" -noconsole)
        empty=$(seconds dosbox -conf "$work/$core-empty.conf" -noconsole)
        echo "$run - $empty" | bc -l >> "$work/$core"
    done
done
ours=$(median < "$work/cptdos")
normal=$(median < "$work/normal")
dynamic=$(median < "$work/dynamic")
printf 'compute-bound program, median of %d runs on CPU %d, seconds:\n' "$runs" "$cpu"
printf '  cptdos                  %6.2f\n' "$ours"
printf '  DOSBox core=normal      %6.2f   (cptdos %.2fx as fast)\n' "$normal" "$(echo "$normal / $ours" | bc -l)"
printf '  DOSBox core=dynamic     %6.2f   (cptdos %.2fx as fast)\n' "$dynamic" "$(echo "$dynamic / $ours" | bc -l)"
