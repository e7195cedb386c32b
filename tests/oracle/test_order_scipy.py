"""Order estimation against scipy.signal's order functions.

buttord, cheb1ord, cheb2ord and ellipord use the same selectivity (the prototype frequency of
the stopband edge with the passband edges as the band pair) and the same order equations, so
the unrounded orders computed from scipy's own formulas must agree to the printed seven
digits and the rounded orders exactly. Digital specs are prewarped by scipy with full π and
by the workbench with 3.14159, which moves the unrounded orders by about 1e-6 relative; cases
whose order lies that close to an integer are left out of the rounded comparison.
"""
import itertools
import re

import numpy as np
import pytest
from scipy import signal, special

LINE = re.compile(r"^REQUIRED (.*?)\s*=\s*(\S+)\s+USE ORDER =\s*(\S+)")

ANALOG = [
    # band, edges (Hz), amax, amin
    ("lowpass", [1000, 2000], 3, 40),
    ("lowpass", [1000, 1200], 0.5, 60),
    ("lowpass", [50, 51], 0.1, 80),
    ("highpass", [300, 1000], 1, 45),
    ("highpass", [900, 1000], 0.2, 70),
    ("bandpass", [700, 1000, 2000, 2500], 1, 40),
    ("bandpass", [900, 1000, 1100, 1300], 0.5, 55),
    ("bandpass", [10, 100, 1000, 30000], 2, 30),
]

DIGITAL = [
    ("lowpass", [1000, 1500], 1, 40, 8000),
    ("lowpass", [100, 180], 0.25, 70, 1000),
    ("highpass", [1500, 2000], 1, 50, 8000),
    ("bandpass", [1000, 1500, 2500, 3000], 1, 40, 8000),
    ("bandpass", [200, 300, 400, 700], 0.5, 60, 2000),
]


def run_order(run_program, band, edges, amax, amin, fs=None):
    args = ["order", "--band", band, "--amax", str(amax), "--amin", str(amin),
            "--edges", ",".join(str(e) for e in edges)]
    if fs:
        args += ["--fs", str(fs)]
    result = run_program("quarnel-cli", args)
    assert result.returncode == 0, result.stderr
    orders = {}
    for line in result.stdout.splitlines():
        m = LINE.match(line)
        if m:
            orders[m.group(1)] = (float(m.group(2)), int(m.group(3)))
    return orders


def scipy_unrounded(band, edges, amax, amin, fs):
    """The unrounded orders from scipy's selectivity and order equations."""
    e = np.array(edges, dtype=float)
    if fs:
        e = np.tan(np.pi * e / fs)
    if band == "lowpass":
        nats = [e[1] / e[0]]
    elif band == "highpass":
        nats = [e[1] / e[0]]
    else:
        stop = np.array([e[0], e[3]])
        nats = list(np.abs((stop ** 2 - e[1] * e[2]) / (stop * (e[1] - e[2]))))
    d = (10 ** (0.1 * amin) - 1) / (10 ** (0.1 * amax) - 1)
    nat = min(nats)
    butter = np.log10(d) / (2 * np.log10(nat))
    cheb = np.arccosh(np.sqrt(d)) / np.arccosh(nat)
    k = 1 / nat
    k1 = np.sqrt(1 / d)
    ellip = (special.ellipk(k ** 2) * special.ellipk(1 - k1 ** 2)) / (
        special.ellipk(1 - k ** 2) * special.ellipk(k1 ** 2))
    return {"butter": butter, "cheb": cheb, "ellip": ellip}


def scipy_rounded(band, edges, amax, amin, fs):
    if band in ("lowpass", "highpass"):
        wp, ws = (edges[0], edges[1]) if band == "lowpass" else (edges[1], edges[0])
    else:
        wp, ws = [edges[1], edges[2]], [edges[0], edges[3]]
    if fs:
        kw = dict(fs=fs)
    else:
        kw = dict(analog=True)
        wp = np.multiply(wp, 2 * np.pi)
        ws = np.multiply(ws, 2 * np.pi)
    return {
        "butter": signal.buttord(wp, ws, amax, amin, **kw)[0],
        "cheb1": signal.cheb1ord(wp, ws, amax, amin, **kw)[0],
        "cheb2": signal.cheb2ord(wp, ws, amax, amin, **kw)[0],
        "ellip": signal.ellipord(wp, ws, amax, amin, **kw)[0],
    }


def labels(digital):
    if digital:
        return ("IIR BUTTERWORTH ORDER", "IIR TCHEBYSCHEFF I ORDER", "IIR TCHEBYSCHEFF II ORDER",
                "IIR ELLIPTIC FILTER ORDER")
    return ("BUTTERWORTH FILTER ORDER", "TCHEBYSCHEFF I FILTER ORDER",
            "TCHEBYSCHEFF II FILTER ORDER", "ELLIPTIC FILTER ORDER")


CASES = [c + (None,) for c in ANALOG] + DIGITAL


@pytest.mark.parametrize("band,edges,amax,amin,fs", CASES)
def test_orders_match_scipy(run_program, band, edges, amax, amin, fs):
    ours = run_order(run_program, band, edges, amax, amin, fs)
    lb, lc1, lc2, le = labels(fs is not None)
    exact = scipy_unrounded(band, edges, amax, amin, fs)
    rounded = scipy_rounded(band, edges, amax, amin, fs)
    # Printed in single precision; digital orders also carry the 3.14159 prewarping.
    rel = 1e-6 if fs is None else 2e-5
    for label, key in ((lb, "butter"), (lc1, "cheb"), (lc2, "cheb"), (le, "ellip")):
        assert ours[label][0] == pytest.approx(exact[key], rel=rel), label
    for label, key, skey in ((lb, "butter", "butter"), (lc1, "cheb", "cheb1"),
                             (lc2, "cheb", "cheb2"), (le, "ellip", "ellip")):
        n = exact[key]
        if abs(n - round(n)) < 1e-4:
            continue
        assert ours[label][1] == rounded[skey], (label, n)


@pytest.mark.parametrize("amax,amin,ratio", itertools.product([0.1, 1, 3], [20, 50, 90],
                                                              [1.05, 1.5, 4]))
def test_lowpass_grid_rounded_orders(run_program, amax, amin, ratio):
    edges = [1000, 1000 * ratio]
    ours = run_order(run_program, "lowpass", edges, amax, amin)
    rounded = scipy_rounded("lowpass", edges, amax, amin, None)
    exact = scipy_unrounded("lowpass", edges, amax, amin, None)
    lb, lc1, _, le = labels(False)
    for label, key, skey in ((lb, "butter", "butter"), (lc1, "cheb", "cheb1"),
                             (le, "ellip", "ellip")):
        assert ours[label][0] == pytest.approx(exact[key], rel=1e-6)
        assert ours[label][1] == rounded[skey]
