"""Group-delay equalizers checked with scipy.

For each case quarnel-cli designs an active lowpass at 1 kHz (family and order from a
parameter file) with and without --equalize M and saves both as transfer-function files
(pole-zero form, 15 significant digits). scipy.signal.freqs_zpk evaluates each from its
zeros and poles alone, and the group delay is the phase difference of H(ω + h) and H(ω − h)
over 2h (h = 1 mrad/s: no unwrapping, error far below the ripples here) on 4001 points
over the passband, a grid 40 times finer than the design's 101 points (4 times its 1001).

The equalized delay must be equiripple: M + 2 local extrema alternating about the middle of
its range, each within 5 % of the half ripple. Its peak-to-peak variation must be at least
the ripple the report states (the dense grid holds the design's grid points) and at most
3 % above it: the design places the extrema on its own grid, and where the ripples crowd
toward the band edge the true peak falls between grid points (up to about 2 % seen on the
101-point grid). It must be far below the filter's own variation.

Where the equalizer's sharpest pair is held at its pole-Q bound (the larger of 5 and twice the
filter's highest pole Q), the message says so; every equalizer pole keeps that bound, and the
total delay on f1..1.5 f1, above the grid the design fits, stays below three times the
passband level: no delay spike in the transition band.
"""
import math
import pathlib
import re

import numpy as np
import pytest
from scipy import signal

from conftest import program

TEMPLATE = pathlib.Path(__file__).resolve().parents[1] / "cli" / "golden" / "cases" / \
    "active_lowpass_butterworth_mfb" / "design.par"
FAMILIES = ["butterworth", "tchebyscheff", "inverse", "elliptic"]
GRID_TWO_PI = 6.28318  # the design grid's own 2π: its points lie on the dense grid


def parameter_file(folder, family, order):
    """The Butterworth case's parameter file with another family and order (0.5 dB, 50 dB)."""
    lines = TEMPLATE.read_text().splitlines()
    lines[0], lines[3], lines[4] = str(order), "0.5", "50"
    for k in range(4):  # lines 20..23 choose the family
        lines[19 + k] = "True" if FAMILIES[k] == family else "False"
    path = folder / f"{family}{order}.par"
    path.write_text("\n".join(lines) + "\n")
    return path


def read_tfl(path):
    values = [line.strip() for line in path.read_text().splitlines()]
    n, d = int(float(values[2])), int(float(values[3]))
    pos = 4 + (n + 1) + (d + 1)
    assert values[pos] == "NOTEOF"
    omega_n = float(values[pos + 1])
    pos += 2
    nums = [float(v) for v in values[pos:pos + 2 * (n + d)]]
    zeros = [complex(nums[2 * k], nums[2 * k + 1]) * omega_n for k in range(n)]
    poles = [complex(nums[2 * (n + k)], nums[2 * (n + k) + 1]) * omega_n for k in range(d)]
    f1 = float(values[pos + 2 * (n + d)])
    return zeros, poles, f1


def group_delay(zeros, poles, w, h=1e-3):
    _, above = signal.freqs_zpk(zeros, poles, 1.0, worN=w + h)
    _, below = signal.freqs_zpk(zeros, poles, 1.0, worN=w - h)
    return -np.angle(above / below) / (2 * h)


def extrema_at_ripple(tau, within):
    """Signed deviations of the local extrema whose distance from the middle of the range is
    within `within` of the half ripple, in frequency order."""
    middle, half = (tau.max() + tau.min()) / 2, (tau.max() - tau.min()) / 2
    e = tau - middle
    found = []
    for i in range(len(e)):
        side = np.sign(e[i])
        rising_in = i == 0 or (e[i] - e[i - 1]) * side > 0
        falling_out = i == len(e) - 1 or (e[i] - e[i + 1]) * side >= 0
        if rising_in and falling_out and abs(e[i]) >= (1 - within) * half:
            found.append(e[i] / half)
    return found


# Family, filter order, equalizer order. M = 1, 2, 4 start from the
# evenly spread placements of the core tests; 11 and 12 use the 1001-point grid.
CASES = [
    ("butterworth", 5, 1),
    ("butterworth", 5, 2),
    ("butterworth", 2, 4),
    ("butterworth", 8, 12),
    ("tchebyscheff", 7, 11),
    ("inverse", 5, 5),
    ("elliptic", 3, 2),
    ("elliptic", 5, 10),
]

# Orders whose unbounded optimum sharpens a pair just above the band edge (Q 557 for the
# 5th-order Butterworth at M = 4, 642 for the 2nd-order Tchebyscheff at M = 3).
LIMITED = [
    ("butterworth", 5, 4),
    ("tchebyscheff", 2, 3),
    ("tchebyscheff", 5, 11),
    ("elliptic", 4, 11),
]


def equalize(tmp_path, run_program, family, order, m):
    """The filter alone and with its equalizer: the run with --equalize, the reported ripple
    and level (s), both designs' zeros and poles (rad/s) and f1 (Hz)."""
    program("quarnel-cli")
    par = parameter_file(tmp_path, family, order)
    plain = run_program("quarnel-cli", ["design", str(par), "--workdir", str(tmp_path / "a"),
                                        "--save", "F"])
    assert plain.returncode == 0, plain.stderr
    run = run_program("quarnel-cli", ["design", str(par), "--workdir", str(tmp_path / "b"),
                                      "--save", "EQ", "--equalize", str(m)])
    assert run.returncode == 0, run.stderr
    reported = {key: float(re.search(key + r" \(uS\)\s+(\S+)", run.stdout).group(1)) * 1e-6
                for key in ("DELAY RIPPLE PEAK TO PEAK", "DELAY LEVEL")}
    zf, pf, f1 = read_tfl(tmp_path / "a" / "files" / "F.TFL")
    ze, pe, _ = read_tfl(tmp_path / "b" / "files" / "EQ.TFL")
    assert len(pe) == len(pf) + m and len(ze) == len(zf) + m
    assert all(p.real < 0 for p in pe)
    return run, reported["DELAY RIPPLE PEAK TO PEAK"], reported["DELAY LEVEL"], (zf, pf), (ze, pe), f1


def check_ripple(filter_zpk, equalized_zpk, f1, ripple):
    """The dense-grid delay over the passband spreads as reported and far less than the
    filter's own; returns it."""
    w = np.linspace(0, GRID_TWO_PI * f1, 4001)
    filter_delay = group_delay(*filter_zpk, w)
    total = group_delay(*equalized_zpk, w)
    spread = total.max() - total.min()
    assert ripple * (1 - 1e-5) <= spread <= 1.03 * ripple, \
        f"delay spreads {spread:.4e} s, report says {ripple:.4e} s"
    assert spread < 0.5 * (filter_delay.max() - filter_delay.min())
    return total


@pytest.mark.parametrize("family,order,m", CASES)
def test_equalized_delay_is_equiripple_with_the_reported_ripple(tmp_path, run_program, family, order, m):
    run, ripple, _, filter_zpk, equalized_zpk, f1 = equalize(tmp_path, run_program, family, order, m)
    assert run.stderr == "", run.stderr  # no "not equiripple", "Cannot converge" or Q limit
    total = check_ripple(filter_zpk, equalized_zpk, f1, ripple)

    extrema = extrema_at_ripple(total, 0.05)
    assert len(extrema) == m + 2, f"extrema at the ripple: {np.round(extrema, 3)}"
    assert all(a * b < 0 for a, b in zip(extrema, extrema[1:])), f"not alternating: {np.round(extrema, 3)}"


def pole_q(p):
    return abs(p) / (-2 * p.real)


@pytest.mark.parametrize("family,order,m", LIMITED)
def test_pairs_held_at_the_q_bound_leave_no_delay_spike_above_the_band(tmp_path, run_program, family,
                                                                     order, m):
    run, ripple, level, filter_zpk, equalized_zpk, f1 = equalize(tmp_path, run_program, family, order, m)
    assert run.stderr.startswith("Equalizer pole Q limited to "), run.stderr
    bound = max(5, 2 * max(pole_q(p) for p in filter_zpk[1]))
    equalizer_q = [pole_q(p) for p in equalized_zpk[1][len(filter_zpk[1]):]]
    assert max(equalizer_q) <= bound * (1 + 1e-6), f"pole Q {max(equalizer_q):.1f}, bound {bound:.1f}"
    assert max(equalizer_q) > 0.98 * bound
    check_ripple(filter_zpk, equalized_zpk, f1, ripple)
    # A pair of Q 5 has a resonance some 200 Hz wide at 1 kHz: 1 Hz steps see its peak.
    above = group_delay(*equalized_zpk, np.linspace(GRID_TWO_PI * f1, 1.5 * GRID_TWO_PI * f1, 501))
    assert above.max() < 3 * level, f"delay peaks at {above.max() / level:.2f} times the level above the band"
