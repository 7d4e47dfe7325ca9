#!/usr/bin/env python3
"""Driver / reference ratios of the benchmarks.

Runs the bench (pinned to one CPU when taskset is present, repetitions of all
benchmarks interleaved at random so that a slow spell of a shared machine falls
on both sides of a pair alike) or reads the JSON it wrote, and prints, for each
pair BM_x[/case] and BM_x_reference[/case], the median times and their ratio.

  bench/ratios.py [--bench build/cptdrv_bench] [--cpu 3] [--repetitions 5]
  bench/ratios.py --json results.json
"""
import argparse
import json
import shutil
import subprocess
import sys

REFERENCE = "_reference"


def run_bench(path, cpu, repetitions, min_time, extra):
    cmd = [path, f"--benchmark_min_time={min_time}", f"--benchmark_repetitions={repetitions}",
           "--benchmark_report_aggregates_only=true", "--benchmark_enable_random_interleaving=true",
           "--benchmark_format=json"] + extra
    if cpu is not None and shutil.which("taskset"):
        cmd = ["taskset", "-c", str(cpu)] + cmd
    print("#", " ".join(cmd), file=sys.stderr, flush=True)
    return json.loads(subprocess.run(cmd, check=True, capture_output=True, text=True).stdout)


def medians(results):
    out = {}
    for b in results["benchmarks"]:
        if b.get("aggregate_name", "median") == "median" and "error_occurred" not in b:
            out[b.get("run_name", b["name"])] = b["real_time"] * {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
    return out


def reference_name(name):
    base, sep, case = name.partition("/")
    return base + REFERENCE + sep + case


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bench", default="build/cptdrv_bench")
    ap.add_argument("--json", help="read this JSON output instead of running the bench")
    ap.add_argument("--cpu", type=int, default=3, help="CPU to pin the run to")
    ap.add_argument("--repetitions", type=int, default=9)
    ap.add_argument("--min-time", default="0.2")
    ap.add_argument("extra", nargs="*", help="further bench arguments, e.g. --benchmark_filter=lines")
    args = ap.parse_args()
    if args.json:
        with open(args.json) as f:
            results = json.load(f)
    else:
        results = run_bench(args.bench, args.cpu, args.repetitions, args.min_time, args.extra)
    times = medians(results)
    print(f"{'benchmark':32} {'driver ns':>12} {'reference ns':>13} {'ratio':>7}")
    for name, t in sorted(times.items()):
        ref = reference_name(name)
        if REFERENCE in name or ref not in times:
            continue
        print(f"{name:32} {t:12.1f} {times[ref]:13.1f} {t / times[ref]:7.2f}")


if __name__ == "__main__":
    main()
