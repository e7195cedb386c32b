"""The results table (frequency response of a finished design) against scipy.signal.

`quarnel-cli design PARFILE --workdir DIR` runs the results computation after the
approximation for Digital designs and for analog designs with Skip Synthesis, and prints the
frequency-response table on stdout (heading "FREQUENCY      MAG ..." and 101 lines). The
table's magnitude and phase are checked against scipy.signal.freqs_zpk (analog) and
freqz_zpk (digital) evaluated from the poles, zeros and gain of "TFILE", and its group delay
against a central-difference derivative of scipy's phase.
"""
import math

import numpy as np
import pytest
from scipy import signal

from test_iir_scipy import (BANDPASS, BANDSTOP, BUTTERWORTH, ELLIPTIC, HIGHPASS, INVERSE,
                            LOWPASS, TCHEBYSCHEFF, case_id, par_lines, read_design_file,
                            run_cli_design)

HEADING = "FREQUENCY      MAG             MAG(dB)         PHASE       GROUP DELAY(uS)"
TWO_PI = 6.283185308  # the constant of the design's frequency points

# The table holds single-precision numbers with seven significant digits.
DB_TOL = 1e-4        # dB, absolute, plus 1e-6 relative
PHASE_TOL = 2e-3     # degrees (values up to 180 to seven digits, plus the table's π)
DELAY_RTOL = 1e-4    # of the largest delay: the seven digits and the O(h²) difference quotient
FLOOR_DB = -80.0     # points this far below the peak are near transmission zeros


def run_results(run_program, tmp_path, lines):
    work, result = run_cli_design(run_program, tmp_path, lines)
    out = result.stdout.splitlines()
    assert HEADING in out, f"quarnel-cli design printed no results table:\n{result.stdout[-2000:]}"
    start = out.index(HEADING) + 1
    table = np.array([[float(v) for v in line.split()] for line in out[start:start + 101]])
    assert table.shape == (101, 5)
    return work, table


def reference(design, omega):
    """Complex response at angular frequencies omega (rad/s) from the design file."""
    if design["kind"] in (0, 1):
        scale = design["denorm"]
        n, nz = len(design["poles"]), len(design["zeros"])
        k = design["gain"] * scale ** (n - nz)
        _, h = signal.freqs_zpk(design["zeros"] * scale, design["poles"] * scale, k, worN=omega)
        return h
    # Roots r in z^-1: (r - z^-1) = -(1/z)·r·(z - 1/r)·... ; with as many zeros as poles the
    # powers of z cancel and H = gain·prod(-r_z)/prod(-r_p) · prod(z - 1/r_z)/prod(z - 1/r_p).
    zr, pr = design["zeros"], design["poles"]
    k = design["gain"] * np.prod(-zr) / np.prod(-pr)
    _, h = signal.freqz_zpk(1 / zr, 1 / pr, k.real, worN=omega / TWO_PI, fs=design["fs"])
    return h


def group_delay(design, omega):
    """-d(phase)/d(omega) in microseconds by a central difference."""
    h = 1e-7 * max(design["denorm"], 1.0)
    ratio = reference(design, omega + h) / reference(design, omega - h)
    return -np.angle(ratio) / (2 * h) * 1e6


def check_table(design, table):
    fe = design["fh"] if design["band"] in (BANDPASS, BANDSTOP) else design["fl"]
    f = 2 * fe * np.arange(101) / 100
    omega = TWO_PI * f
    omega[0] = 0.00001 * design["denorm"]  # the first point stands in for 0
    # Frequencies as shown: four significant digits.
    shown = np.array([float(f"{v:.4g}") for v in f])
    assert np.allclose(table[:, 0], shown, rtol=1e-6)

    h = reference(design, omega)
    db = 20 * np.log10(np.abs(h))
    keep = db > np.max(db) + FLOOR_DB
    assert np.allclose(table[keep, 2], db[keep], atol=DB_TOL, rtol=1e-6)
    assert np.allclose(table[keep, 1], np.abs(h[keep]), rtol=1e-6, atol=1e-9)
    phase_error = (table[keep, 3] - np.angle(h[keep], deg=True) + 180) % 360 - 180
    assert np.max(np.abs(phase_error)) < PHASE_TOL
    assert np.all(np.abs(table[:, 3]) <= 180)
    tau = group_delay(design, omega)
    tol = DELAY_RTOL * np.max(np.abs(tau[keep])) + 1e-3
    assert np.max(np.abs(table[keep, 4] - tau[keep])) < tol


# Designs: analog (kind 0, Skip Synthesis) and digital (kind 2).
CASES = [
    (0, BUTTERWORTH, LOWPASS, 2),
    (0, BUTTERWORTH, HIGHPASS, 3),
    (0, TCHEBYSCHEFF, BANDPASS, 3),
    (0, INVERSE, LOWPASS, 5),
    (0, ELLIPTIC, BANDSTOP, 4),
    (0, ELLIPTIC, LOWPASS, 5),
    (2, BUTTERWORTH, LOWPASS, 4),
    (2, TCHEBYSCHEFF, HIGHPASS, 5),
    (2, INVERSE, BANDPASS, 4),
    (2, ELLIPTIC, BANDSTOP, 3),
]


@pytest.mark.parametrize("case", CASES,
                         ids=lambda c: ("analog-" if c[0] == 0 else "digital-") + case_id(c[1:]))
def test_results_table_matches_scipy(run_program, tmp_path, case):
    kind, family, band, order = case
    fs = 48000.0 if kind == 2 else 10000.0
    work, table = run_results(run_program, tmp_path,
                              par_lines(family, band, order, kind=kind, fs=fs))
    design = read_design_file(work)
    check_table(design, table)


def test_butterworth_lowpass_half_power_point(run_program, tmp_path):
    """Second-order Butterworth lowpass at 1 kHz: the 51st line is 1000 Hz, -3.0103 dB, -90
    degrees; the 11th line is 200 Hz."""
    _, table = run_results(run_program, tmp_path,
                           par_lines(BUTTERWORTH, LOWPASS, 2, kind=0, fs=50, f1=1000))
    assert table[10, 0] == 200
    assert table[50, 0] == 1000
    assert table[50, 2] == pytest.approx(-10 * math.log10(2), abs=1e-4)
    assert table[50, 3] == pytest.approx(-90, abs=1e-4)
