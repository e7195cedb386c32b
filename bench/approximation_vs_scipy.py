#!/usr/bin/python3
"""Times our analog approximation against scipy.signal on the same specifications.

Runs the Google Benchmark binary approximation_bench (JSON output) and designs the same two
filters with scipy: the order-40 Tchebyscheff bandstop with cheby1 and the order-20 elliptic
bandpass with ellip, both analog with output='zpk' (edges 1 kHz and 3 kHz; 0.5 dB / 60 dB and
0.1 dB / 100 dB as in the benchmark). Ours includes what the approximation step always does
besides the poles and zeros (ordering, the family report); scipy's stops at the zpk.
Prints the CPU time of both and their ratio (scipy / ours; above 1 means ours is faster).

Usage: bench/approximation_vs_scipy.py [BUILD_DIR]   (default: $QUARNEL_BUILD_DIR, else ./build)
Both sides are measured in CPU time, in rounds that alternate between them, so other load on
the machine matters less; the best round of each side is reported.
"""
import json
import math
import os
import pathlib
import subprocess
import sys

import scipy.signal as signal

from remez_vs_scipy import cpu_seconds

W1, W2 = 2 * math.pi * 1000, 2 * math.pi * 3000
SCIPY = {
    "tchebyscheffBandstopOrder40":
        lambda: signal.cheby1(40, 0.5, [W1, W2], "bandstop", analog=True, output="zpk"),
    "ellipticBandpassOrder20":
        lambda: signal.ellip(20, 0.1, 100, [W1, W2], "bandpass", analog=True, output="zpk"),
}


def ours_seconds(binary, name):
    result = subprocess.run([str(binary), f"--benchmark_filter=^{name}$", "--benchmark_format=json",
                             "--benchmark_min_time=0.3"], check=True, capture_output=True, text=True)
    bench = json.loads(result.stdout)["benchmarks"][0]
    return bench["cpu_time"] / {"s": 1.0, "ms": 1e3, "us": 1e6, "ns": 1e9}[bench["time_unit"]]


def main():
    build = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else
                         os.environ.get("QUARNEL_BUILD_DIR", "build"))
    binary = build / "bench" / "approximation_bench"
    rounds = 3
    print(f"{'case':<30}{'ours us':>10}{'scipy us':>10}{'ratio':>8}")
    for name, design in SCIPY.items():
        ours, theirs = math.inf, math.inf
        for _ in range(rounds):
            ours = min(ours, ours_seconds(binary, name))
            theirs = min(theirs, cpu_seconds(design))
        print(f"{name:<30}{ours * 1e6:>10.1f}{theirs * 1e6:>10.1f}{theirs / ours:>8.2f}")


if __name__ == "__main__":
    main()
