"""Elliptic designs against exact elliptic designs from scipy.signal.

Each case is designed end to end by `quarnel-cli design PARFILE --workdir DIR` (Active, Skip
Synthesis, band ratio 1.5), which leaves the design file "TFILE" and the prototype "tfile2".
The design must be the exact elliptic filter of its order and attenuations:

* the selectivity equals the root of the degree equation n = K(k)K'(k1)/(K'(k)K(k1));
* the realised maximum passband loss is the typed Ap and the realised minimum stopband loss is
  the typed As, both to 0.001 dB, the stopband starting at that selectivity (lowpass, highpass,
  bandpass) or at the typed edges (bandstop);
* the transmission zeros and the gain constant are those of scipy.signal.ellip(..., analog=True,
  output='zpk') for the same edges; the bandstop reference has the passband edges where our
  design puts them (loss Ap), the stopband edges then fall on the typed frequencies.
"""
import math

import numpy as np
import pytest
from scipy import optimize, signal

from test_approximation_scipy import (TOO_SEVERE, par_lines, parse_design, required_selectivity,
                                      response)

BANDS = ("lowpass", "bandpass", "bandstop", "highpass")
F1 = 1000.0
RATIO = 1.5

ORDERS = (3, 4, 5, 6, 8, 11, 14, 17, 20)
RIPPLES = (0.01, 0.1, 1.0, 3.0)
ATTENUATIONS = (30.0, 50.0, 75.0, 100.0)


def accepted(n, ap, as_):
    """The main window's selectivity check, and a selectivity inside the search bracket."""
    if math.log10(as_) - math.log10(ap) < 1.6 * n / 20:
        return False
    return required_selectivity(n, ap, as_) < 10 - n / 3


GRID = [(n, ap, as_) for n in ORDERS for ap in RIPPLES for as_ in ATTENUATIONS if accepted(n, ap, as_)]


@pytest.fixture
def elliptic_design(run_program, tmp_path):
    """Runs one elliptic specification at band ratio RATIO; returns (design, prototype)."""

    def run(band, n, ap, as_):
        workdir = tmp_path / "work"
        workdir.mkdir()
        par = tmp_path / "case.par"
        f2 = F1 * RATIO if band in ("bandpass", "bandstop") else 0.0
        par.write_text("\n".join(par_lines("elliptic", band, n, F1, f2, ap, as_)) + "\n")
        result = run_program("quarnel-cli", ["design", str(par), "--workdir", str(workdir)])
        assert TOO_SEVERE not in result.stdout + result.stderr
        assert result.returncode == 0, result.stdout + result.stderr
        files = {p.name.lower(): p for p in workdir.iterdir()}
        return (parse_design(files["tfile"].read_text().splitlines()),
                parse_design(files["tfile2"].read_text().splitlines()))

    return run


def scipy_design(band, n, ap, as_, selectivity):
    """scipy's exact elliptic filter with our normalised edges (f1 -> 1)."""
    if band in ("lowpass", "highpass"):
        return signal.ellip(n, ap, as_, 1.0, band, analog=True, output="zpk")
    if band == "bandpass":
        return signal.ellip(n, ap, as_, [1.0, RATIO], band, analog=True, output="zpk")
    # Our bandstop has loss As at 1 and RATIO; its passband edges (loss Ap) are where the
    # prototype frequency b·r·w/|RATIO - w^2| is 1.
    x = (RATIO - 1) * selectivity
    root = math.sqrt(x * x + 4 * RATIO)
    return signal.ellip(n, ap, as_, [(root - x) / 2, (root + x) / 2], band, analog=True,
                        output="zpk")


def band_frequencies(band, selectivity, lowpass_w):
    """Normalised band frequencies (one array per branch) that map to the prototype
    frequencies lowpass_w; vectorised form of band_frequency."""
    lowpass_w = np.asarray(lowpass_w, dtype=float)
    if band == "lowpass":
        return [lowpass_w]
    if band == "highpass":
        return [1 / lowpass_w]
    b = RATIO - 1
    x = b * lowpass_w if band == "bandpass" else b * selectivity / lowpass_w
    root = np.sqrt(x * x + 4 * RATIO)
    return [(x + root) / 2, (root - x) / 2]


def band_loss(design, band, selectivity):
    """Loss in dB of the design as functions of the prototype frequency, one per branch of the
    band mapping (bandpass and bandstop map each prototype frequency to two)."""
    branches = len(band_frequencies(band, selectivity, 1.0))

    def loss(lowpass_w, branch):
        w = band_frequencies(band, selectivity, np.atleast_1d(lowpass_w))[branch]
        return -20 * np.log10(response(design, w))

    return [lambda lw, b=b: loss(lw, b) for b in range(branches)]


def extreme(function, points, largest):
    """The largest (or smallest) value of the vectorised `function`, from a grid refined
    around every local extreme of the grid by a bounded scalar search."""
    sign = -1.0 if largest else 1.0
    values = sign * function(points)
    best = values.min()
    inner = np.arange(1, len(points) - 1)
    local = inner[(values[inner] <= values[inner - 1]) & (values[inner] <= values[inner + 1])]
    for i in np.concatenate([local, [0, len(points) - 1]]):
        lo, hi = max(i - 1, 0), min(i + 1, len(points) - 1)
        found = optimize.minimize_scalar(lambda p: sign * function(p)[0], method="bounded",
                                         bounds=(points[lo], points[hi]),
                                         options={"xatol": 1e-14})
        best = min(best, found.fun)
    return sign * best


# Passband: prototype frequencies 0 < w <= 1, crowded towards the edge where the ripples are
# narrow; stopband: w = r/t for the same t, which mirrors the passband ripples.
T = 1 - (1 - np.linspace(1e-6, 1, 4001)) ** 2


# Tolerances:
# - selectivity: 1e-7 relative; the search meets the order to 1e-9, and the complete integrals
#   are computed with pi to ten digits (measured differences about 4e-8);
# - Ap and As: 0.001 dB, the requirement the design must meet;
# - zeros 1e-7 and gain 1e-5 relative: the gain is a product over up to 40 poles and zeros,
#   each known to about 1e-8 relative, and a selectivity off by 0.1 % (the old search) moved
#   the gain by up to 1 %.
@pytest.mark.parametrize("band", BANDS)
@pytest.mark.parametrize("n,ap,as_", GRID)
def test_elliptic_design_meets_ap_and_as(elliptic_design, band, n, ap, as_):
    label = f"elliptic {band} n={n} ap={ap} as={as_}"
    ours, prototype = elliptic_design(band, n, ap, as_)
    exact = required_selectivity(n, ap, as_)
    assert prototype["scale"] == pytest.approx(exact, rel=1e-7), label

    # Realised passband ripple and stopband attenuation over every branch of the band.
    for branch_loss in band_loss(ours, band, exact):
        passband = extreme(branch_loss, T, largest=True)
        assert passband == pytest.approx(ap, abs=1e-3), label + " passband"
        stopband = extreme(lambda t: branch_loss(exact / np.asarray(t)), T, largest=False)
        assert stopband == pytest.approx(as_, abs=1e-3), label + " stopband"

    z, p, k = scipy_design(band, n, ap, as_, exact)
    assert len(ours["poles"]) == len(p), label
    assert len(ours["zeros"]) == len(z), label
    def finite(zeros):
        zeros = np.asarray(zeros)
        zeros = zeros[np.abs(zeros) > 1e-12]
        return zeros[np.argsort(zeros.imag, kind="stable")]

    ours_finite, scipy_finite = finite(ours["zeros"]), finite(z)
    assert len(ours_finite) == len(scipy_finite), label
    scale = np.maximum(np.abs(scipy_finite), 1.0)
    assert np.max(np.abs(ours_finite - scipy_finite) / scale) < 1e-7, label + " zeros"
    assert ours["gain"] == pytest.approx(abs(k), rel=1e-5), label + " gain"
