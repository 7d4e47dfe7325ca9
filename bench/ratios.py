#!/usr/bin/env python3
"""Driver / reference ratios of the benchmarks.

Runs the bench (pinned to one CPU when taskset is present, repetitions of all
benchmarks interleaved at random so that a slow spell of a shared machine falls
on both sides of a pair alike) or reads the JSON it wrote, and prints, for each
pair BM_x[/case] and BM_x_reference[/case], the median times and their ratio;
then the script path end to end (parse beside run, the whole cptdraw process
per call and its resident memory over the script's size) and the call rates
through the emulated CPU beside the in-process host.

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


def median_records(results):
    out = {}
    for b in results["benchmarks"]:
        if b.get("aggregate_name", "median") == "median" and "error_occurred" not in b:
            out[b.get("run_name", b["name"]).removesuffix("/manual_time")] = b
    return out


def medians(records):
    return {name: b["real_time"] * {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
            for name, b in records.items()}


def print_end_to_end(records, times):
    parse, run, whole = "BM_ScriptParse", "BM_ScriptRun", "BM_CptdrawWhole"
    if parse in times and run in times:
        print(f"\nscript of 1,000,000 calls: parse {times[parse] / 1e6:.0f} ms, run {times[run] / 1e6:.0f} ms, "
              f"parse / run {times[parse] / times[run]:.2f} (target 0.5)")
    if whole in times:
        rss = records[whole].get("rss_per_script_byte", float("nan"))
        print(f"whole cptdraw run: {times[whole] / 1e6:.0f} ms, {times[whole] / 1e6 / 1e3:.2f} us per call "
              f"(target 1), peak resident memory {rss:.2f} x the script's size (target 3)")
    rates = [(n, b["items_per_second"]) for n, b in sorted(records.items())
             if "items_per_second" in b and (n.endswith("Emulated") or n.endswith("InProcess"))]
    if rates:
        print(f"\n{'calls through':32} {'M calls/s':>10}")
        for name, rate in rates:
            print(f"{name:32} {rate / 1e6:10.2f}")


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
    records = median_records(results)
    times = medians(records)
    print(f"{'benchmark':32} {'driver ns':>12} {'reference ns':>13} {'ratio':>7}")
    for name, t in sorted(times.items()):
        ref = reference_name(name)
        if REFERENCE in name or ref not in times:
            continue
        print(f"{name:32} {t:12.1f} {times[ref]:13.1f} {t / times[ref]:7.2f}")
    print_end_to_end(records, times)


if __name__ == "__main__":
    main()
