#!/usr/bin/python3
"""Times our Remez exchange against scipy.signal.remez on the same problems.

Runs the Google Benchmark binary remez_bench (JSON output), reads each case's problem from
its label, designs the same filter with scipy.signal.remez (grid density 16), and prints the
CPU time of both, their ratio (scipy / ours), and the deviation each filter reaches: the
largest weighted error of its response over the bands, measured the same way on both.

Usage: bench/remez_vs_scipy.py [BUILD_DIR] [ROUNDS]
  (BUILD_DIR default: $QUARNEL_BUILD_DIR, else ./build; ROUNDS default 3)
CPU time is used for both sides, so other load on the machine matters less; each case is
timed in ROUNDS interleaved rounds (ours, then scipy, then ours again ...) and the table shows
the median time of each side and the median of the per-round ratios.
"""
import json
import os
import pathlib
import statistics
import subprocess
import sys
import time

import numpy as np
import scipy.signal as signal


def parse_label(label):
    fields = dict(item.split("=", 1) for item in label.split())
    numbers = lambda key: [float(v) for v in fields[key].split(",")]
    return int(fields["taps"]), numbers("bands"), numbers("desired"), numbers("weight")


def weighted_deviation(h, bands, desired, weight):
    """Largest weighted error of a symmetric filter's amplitude over the bands."""
    worst = 0.0
    for b in range(len(desired)):
        f = np.linspace(bands[2 * b], bands[2 * b + 1], 4000)
        _, H = signal.freqz(h, worN=2 * np.pi * f)
        amplitude = np.abs(H)  # passband amplitude near 1, stopband near 0
        worst = max(worst, np.max(np.abs(amplitude - desired[b]) * weight[b]))
    return worst


def cpu_seconds(call, minimum=0.5):
    runs, start = 0, time.process_time()
    while True:
        call()
        runs += 1
        elapsed = time.process_time() - start
        if elapsed >= minimum and runs >= 3:
            return elapsed / runs


def run_bench(binary, name=None, min_time=None):
    args = [str(binary), "--benchmark_format=json"]
    if name is not None:
        args.append(f"--benchmark_filter=^{name}$")
    if min_time is not None:
        args.append(f"--benchmark_min_time={min_time}")
    result = subprocess.run(args, check=True, capture_output=True, text=True)
    return json.loads(result.stdout)["benchmarks"]


def seconds(bench):
    return bench["cpu_time"] / {"s": 1.0, "ms": 1e3, "us": 1e6, "ns": 1e9}[bench["time_unit"]]


def main():
    build = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else
                         os.environ.get("QUARNEL_BUILD_DIR", "build"))
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    binary = build / "bench" / "remez_bench"
    print(f"{'case':<26}{'ours ms':>10}{'scipy ms':>10}{'ratio':>8}{'iter':>6}{'conv':>6}"
          f"{'ours dev':>12}{'scipy dev':>12}")
    for bench in run_bench(binary, min_time=0.05):
        taps, bands, desired, weight = parse_label(bench["label"])
        design = lambda: signal.remez(taps, bands, desired, weight=weight, grid_density=16)
        tail = (f"{int(bench['iterations']):>6}{'yes' if bench['converged'] else 'NO':>6}"
                f"{bench['deviation']:>12.6g}")
        try:
            h = design()
        except ValueError:
            # scipy gives up on this design: no time to compare.
            ours = seconds(run_bench(binary, bench["name"], 0.5)[0])
            print(f"{bench['name']:<26}{ours * 1e3:>10.3f}{'fails':>10}{'-':>8}" + tail +
                  f"{'fails':>12}")
            continue
        mine, theirs = [], []
        for _ in range(rounds):
            mine.append(seconds(run_bench(binary, bench["name"], 0.3)[0]))
            theirs.append(cpu_seconds(design, 0.3))
        ratio = statistics.median(t / m for m, t in zip(mine, theirs))
        print(f"{bench['name']:<26}{statistics.median(mine) * 1e3:>10.3f}"
              f"{statistics.median(theirs) * 1e3:>10.3f}{ratio:>8.2f}" + tail +
              f"{weighted_deviation(h, bands, desired, weight):>12.6g}")


if __name__ == "__main__":
    main()
