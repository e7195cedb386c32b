"""Approximation designs (band 4) realised by the summing windows, checked by simulation.

A design file holding a general rational function (a real zero, zeros off the imaginary axis,
right-half-plane zeros, a zero at the origin) and a magnitude factor is written by hand, the
state-variable or high-Q window is started on it from the command line with every stage
committed, the saved circuit file runs unedited in ngspice, and its AC magnitude must match the
factor times the function normalised to peak 1 over the stage-gain grid (what a cascade of
peak-normalised stages realises) within 0.1 dB wherever the target lies within 60 dB of its
peak. The op-amps are the netlist's 10^5 and 10^6 gain sources; at the Q values here (below 6)
they move the response by under 0.01 dB.
"""
import math

import pytest

from conftest import program
from test_active_ngspice import simulate

TOLERANCE_DB = 0.1
RANGE_DB = 60.0
DENORM = 6283.185308  # 2 pi 1 kHz

CASES = {
    "real-zero-and-off-axis-pair": ([-2.0, -0.4 + 1.6j, -0.4 - 1.6j],
                                    [-0.8, -0.3 + 1.1j, -0.3 - 1.1j], 2.5, {}),
    "right-half-plane-pair": ([0.5 + 0.9j, 0.5 - 0.9j, -0.2 + 2.5j, -0.2 - 2.5j],
                              [-0.5 + 0.6j, -0.5 - 0.6j, -0.15 + 1.2j, -0.15 - 1.2j], 1.0,
                              {2: 1.5}),
    "biquad-first": ([-0.3 + 1.4j, -0.3 - 1.4j, 2.2j, -2.2j],
                     [-0.45 + 0.7j, -0.45 - 0.7j, -0.2 + 1.1j, -0.2 - 1.1j], 3.0, {}),
    "zero-at-origin": ([0.0, -0.1 + 1.9j, -0.1 - 1.9j],
                       [-0.6, -0.4 + 0.9j, -0.4 - 0.9j], 0.5, {1: 3.0}),
    "order-five": ([-1.5, -0.05 + 1.7j, -0.05 - 1.7j, 0.3 + 2.4j, 0.3 - 2.4j],
                   [-0.7, -0.35 + 0.55j, -0.35 - 0.55j, -0.12 + 1.05j, -0.12 - 1.05j], 1.8, {}),
}
TOPOLOGIES = {"statevariable": ";ACTIVE STATE-VARIABLE ", "highq": ";ACTIVE STATE-VARIABLE "}


def design_file(zeros, poles, bigmag):
    """The design layout of an approximation design at 1 kHz (band code 4, factor last)."""
    items = ["", "0", "4", "0", str(len(poles)), str(len(zeros))]
    for root in list(zeros) + list(poles):
        root = complex(root)
        items += [repr(root.real), repr(root.imag)]
    items += ["0", str(DENORM), "1000", "0", "0", "0", "0", "0", "1000", "0", "1",
              "0", "0", "0", "0", repr(bigmag)]
    return "\n".join(items) + "\n"


def response(zeros, poles, x):
    h = complex(1)
    for z in zeros:
        h *= 1j * x - z
    for p in poles:
        h /= 1j * x - p
    return h


def normalised_target(zeros, poles, bigmag, product):
    """f (Hz) -> the magnitude the committed cascade realises."""
    grid = [0.00001] + [i / 50 for i in range(1, 101)] + [100.0]
    peak = max(abs(response(zeros, poles, x)) for x in grid)
    return lambda f: bigmag * product * abs(response(zeros, poles, 2 * math.pi * f / DENORM)) / peak


@pytest.mark.parametrize("topology", sorted(TOPOLOGIES))
@pytest.mark.parametrize("case", sorted(CASES))
def test_summing_window_realises_approximation_design(tmp_path, run_program, topology, case):
    program("quarnel-cli")
    zeros, poles, bigmag, gains = CASES[case]
    workdir = tmp_path / "work"
    workdir.mkdir()
    (workdir / "TFILE").write_text(design_file(zeros, poles, bigmag))
    args = ["synthesize", "--topology", topology, "--workdir", str(workdir), "--save", "CASE"]
    for stage, gain in gains.items():
        args += ["--gain", f"{stage}={gain}"]
    result = run_program("quarnel-cli", args)
    assert result.returncode == 0, result.stderr
    netlist = (workdir / "DEFAULT.NET").read_text().splitlines()[0]
    assert netlist.startswith(TOPOLOGIES[topology] + " APPROXIMATION ")
    # The finished design file keeps the factor in its last item.
    assert float((workdir / "TFILE").read_text().split("\n")[-2]) == pytest.approx(bigmag)
    product = math.prod(gains.values()) if gains else 1.0
    target = normalised_target(zeros, poles, bigmag, product)
    rows = simulate(workdir / "files" / "CASE.CIR")
    targets = [target(f) for f, _ in rows]
    peak = max(targets)
    worst = 0.0
    for (f, simulated), wanted in zip(rows, targets):
        if wanted <= 0 or 20 * math.log10(wanted / peak) < -RANGE_DB:
            continue
        worst = max(worst, abs(20 * math.log10(max(simulated, 1e-300) / wanted)))
    assert worst <= TOLERANCE_DB, f"{topology} {case}: {worst:.3f} dB from the design"


def test_other_windows_refuse_approximation_design(tmp_path, run_program):
    program("quarnel-cli")
    zeros, poles, bigmag, _ = CASES["biquad-first"]
    workdir = tmp_path / "work"
    workdir.mkdir()
    (workdir / "TFILE").write_text(design_file(zeros, poles, bigmag))
    result = run_program("quarnel-cli", ["synthesize", "--topology", "mfb", "--workdir",
                                         str(workdir)])
    assert result.returncode == 1
    assert "State Variable or High-Q" in result.stderr
    assert not (workdir / "DEFAULT.NET").exists()
