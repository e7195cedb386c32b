"""The analog approximation against scipy.signal.

Each case is designed end to end by `quarnel-cli design PARFILE --workdir DIR` (Active, Skip
Synthesis), which leaves the design file "TFILE" and the prototype file "tfile2" in DIR. The
magnitude response of the design file (gain, zeros, poles, frequencies normalised to `denorm`)
is compared with scipy's prototypes (buttap, cheb1ap, cheb2ap) carried through lp2lp_zpk,
lp2hp_zpk, lp2bp_zpk and lp2bs_zpk. The elliptic family is checked here by its defining
properties; test_elliptic_scipy.py compares it with scipy's exact elliptic designs.
"""
import math

import numpy as np
import pytest
from scipy import optimize, signal, special

FAMILIES = ("butterworth", "tchebyscheff", "inverse", "elliptic")
BANDS = ("lowpass", "bandpass", "bandstop", "highpass")
F1 = 1000.0
TOO_SEVERE = "Filter order, passband ripple, and stopband ripple are too severe. Retry"
# The pole radii of the elliptic design carry the fixed factor 6.28318/(2*pi).
RADIUS_FACTOR = 1.0  # the pole radii are at full scale


def par_lines(family, band, order, f1, f2, ap, as_):
    """The 42 lines of a parameter file for an Active design with synthesis skipped."""
    def flags(chosen, names):
        return ["True" if name == chosen else "False" for name in names]

    fields = [str(order), repr(f1), repr(f2) if f2 else "", repr(ap) if ap else "",
              repr(as_) if as_ else "", "", "", "", "", "", ""]
    lines = list(fields)
    lines += flags("active", ("active", "passive", "digital", "switched"))
    lines += flags(band, BANDS)
    lines += flags(family, FAMILIES)
    lines += ["True", "False", "False", "False", "False"]  # first component parallel, topologies
    lines += ["True", "False", "False"]                    # IIR bilinear, FIR equiripple, window
    lines += ["True", "False"]                             # skip synthesis, first series
    lines += ["True"] + ["False"] * 5                      # rectangular window
    lines += ["0", "0", "0"]                               # swap box, Hilbert box, syn
    assert len(lines) == 42
    return lines


def number(line):
    line = line.strip()
    return float(line) if line else 0.0


def parse_design(lines):
    """The design layout: dict with zeros, poles (complex arrays), gain and the band data."""
    values = iter(lines)
    next(values)
    head = [number(next(values)) for _ in range(5)]
    n, nz = int(head[3]), int(head[4])
    zeros = [complex(number(next(values)), number(next(values))) for _ in range(nz)]
    poles = [complex(number(next(values)), number(next(values))) for _ in range(n)]
    tail = [number(next(values)) for _ in range(16)]
    return {
        "band": int(head[1]), "family": int(head[2]),
        "zeros": np.array(zeros), "poles": np.array(poles), "gain": tail[10],
        "ratio": tail[0], "denorm": tail[1], "fl": tail[2], "fh": tail[3], "flag": tail[4],
        "scale": tail[11], "ap": tail[12], "as": tail[13],
    }


@pytest.fixture
def design(run_program, tmp_path):
    """Runs one specification; returns (design, prototype) or the failure text."""
    counter = [0]

    def run(family, band, order, ap=0.0, as_=0.0, ratio=1.5):
        counter[0] += 1
        workdir = tmp_path / f"case{counter[0]}"
        workdir.mkdir()
        par = tmp_path / f"case{counter[0]}.par"
        f2 = F1 * ratio if band in ("bandpass", "bandstop") else 0.0
        par.write_text("\n".join(par_lines(family, band, order, F1, f2, ap, as_)) + "\n")
        result = run_program("quarnel-cli", ["design", str(par), "--workdir", str(workdir)])
        if TOO_SEVERE in result.stdout + result.stderr:
            return TOO_SEVERE
        assert result.returncode == 0, result.stdout + result.stderr
        tfile = [p for p in workdir.iterdir() if p.name.lower() == "tfile"]
        tfile2 = [p for p in workdir.iterdir() if p.name.lower() == "tfile2"]
        assert tfile and tfile2, f"quarnel-cli design left no TFILE and tfile2 in {workdir}"
        return (parse_design(tfile[0].read_text().splitlines()),
                parse_design(tfile2[0].read_text().splitlines()))

    return run


def magnitude(zeros, poles, gain, w):
    s = 1j * np.asarray(w)
    h = np.full(s.shape, gain, dtype=complex)
    for z in zeros:
        h *= s - z
    for p in poles:
        h /= s - p
    return np.abs(h)


def response(d, w):
    return magnitude(d["zeros"], d["poles"], d["gain"], w)


def ripple_squared(db):
    return 10 ** (db / 10) - 1


def stretch(value, n):
    """cosh(arccosh(value)/n): where T_n reaches `value`."""
    return math.cosh(math.acosh(value) / n)


def to_band(z, p, k, band, ratio, bandstop_scale):
    """scipy's transformation of a lowpass prototype to our normalised band (f1 -> 1)."""
    if band == "lowpass":
        return z, p, k
    if band == "highpass":
        return signal.lp2hp_zpk(z, p, k, wo=1.0)
    if band == "bandpass":
        return signal.lp2bp_zpk(z, p, k, wo=math.sqrt(ratio), bw=ratio - 1)
    # Ours is s -> g/s followed by the bandpass step: lp2bs with the bandwidth scaled by g.
    return signal.lp2bs_zpk(z, p, k, wo=math.sqrt(ratio), bw=(ratio - 1) * bandstop_scale)


def scipy_reference(family, n, ap, as_):
    """scipy's prototype in our normalisation, with our bandstop scale g."""
    if family == "butterworth":
        return signal.buttap(n), ripple_squared(as_) ** (1 / (2 * n))
    if family == "tchebyscheff":
        return signal.cheb1ap(n, ap), stretch(math.sqrt(ripple_squared(as_) / ripple_squared(ap)), n)
    # cheb2ap puts the stopband edge at 1; ours puts the passband edge (loss ap) there and the
    # stopband edge at L.
    edge = stretch(math.sqrt(ripple_squared(as_) / ripple_squared(ap)), n)
    return signal.lp2lp_zpk(*signal.cheb2ap(n, as_), wo=edge), edge


GRID = np.concatenate([np.logspace(-2, 2, 1601), [1.0, 1.5, 2.5]])


def assert_same_magnitude(ours, reference, tolerance_db, label):
    """dB difference where the reference is above -120 dB; both negligible below."""
    significant = reference > 1e-6
    diff_db = np.abs(20 * np.log10(ours[significant]) - 20 * np.log10(reference[significant]))
    worst = np.max(diff_db) if diff_db.size else 0.0
    assert worst < tolerance_db, f"{label}: {worst:.3g} dB at w={GRID[significant][np.argmax(diff_db)]}"
    assert np.all(ours[~significant] < 2e-6), label


# family, orders, (ap, as) pairs. Orders reach the limits (40; elliptic 20) with both parities.
CLASSICAL_CASES = [
    ("butterworth",  n, 0.0, as_) for n, as_ in ((1, 20.0), (2, 30.0), (7, 60.0), (12, 100.0), (39, 40.0), (40, 80.0))
] + [
    ("tchebyscheff", n, ap, as_) for n, ap, as_ in ((1, 1.0, 20.0), (2, 0.01, 30.0), (5, 3.0, 50.0),
                                                    (10, 0.5, 100.0), (25, 0.1, 60.0), (40, 1.0, 80.0))
] + [
    ("inverse",      n, ap, as_) for n, ap, as_ in ((1, 3.0, 20.0), (2, 1.0, 40.0), (5, 0.01, 60.0),
                                                    (8, 0.5, 100.0), (21, 3.0, 80.0), (40, 0.1, 30.0))
]


# Tolerance: the poles are generated at angles computed with pi to ten digits (4e-10 high),
# which moves them by about 1e-9 relative per unit of order; near a pole of quality Q the
# magnitude moves by about Q times that, and Q reaches a few hundred at order 40 (more in a
# bandpass of ratio 1.5). 1e-4 dB covers that with margin; a wrong pole, gain or mapping is
# off by orders of magnitude more.
@pytest.mark.parametrize("band", BANDS)
@pytest.mark.parametrize("family,n,ap,as_", CLASSICAL_CASES)
def test_classical_design_matches_scipy(design, family, n, ap, as_, band):
    ours, prototype = design(family, band, n, ap, as_)
    (z, p, k), bandstop_scale = scipy_reference(family, n, ap, as_)
    ratio = 1.5
    label = f"{family} {band} n={n} ap={ap} as={as_}"
    assert_same_magnitude(response(prototype, GRID), magnitude(z, p, k, GRID), 1e-4, label + " prototype")
    zb, pb, kb = to_band(z, p, k, band, ratio, bandstop_scale)
    assert_same_magnitude(response(ours, GRID), magnitude(zb, pb, kb, GRID), 1e-4, label)

    two_edges = band in ("bandpass", "bandstop")
    assert len(ours["poles"]) == (2 * n if two_edges else n)
    assert ours["denorm"] == pytest.approx(2 * 3.141592654 * F1, rel=1e-14)
    assert ours["ratio"] == (ratio if two_edges else 0.0)
    assert ours["scale"] == pytest.approx(bandstop_scale if band == "bandstop" else 0.0, rel=1e-12)


def required_selectivity(n, ap, as_):
    """The exact selectivity of the degree equation n = K(k)K'(k1)/(K'(k)K(k1)), k = 1/r."""
    k1 = math.sqrt(ripple_squared(ap) / ripple_squared(as_))
    # ellipkm1(p) is K at the parameter 1 - p without forming 1 - p, which would lose most
    # digits of K(k1') for the k1 ~ 1e-6 of large attenuations.
    target = special.ellipkm1(k1 ** 2) / special.ellipk(k1 ** 2)

    def excess(r):
        m = 1 / r ** 2
        return n - target * special.ellipk(m) / special.ellipkm1(m)

    return optimize.brentq(excess, 1 + 1e-12, 1e6, xtol=1e-15, rtol=1e-15)


# Elliptic rows pass the main window's check log10(As) - log10(Ap) >= 1.6 n / 20.
ELLIPTIC_CASES = [
    (3, 1.0, 40.0), (3, 0.01, 20.0), (4, 0.5, 50.0), (5, 3.0, 100.0), (6, 0.1, 60.0),
    (9, 0.01, 100.0), (10, 1.0, 80.0), (13, 0.5, 100.0), (16, 0.1, 100.0), (19, 0.5, 90.0),
    (20, 0.1, 100.0), (20, 1.0, 70.0), (3, 1.0, 80.0), (4, 0.01, 100.0),
]


def band_frequency(band, ratio, selectivity, lowpass_w):
    """Normalised band frequencies that map to the prototype frequency lowpass_w."""
    if band == "lowpass":
        return [lowpass_w]
    if band == "highpass":
        return [1 / lowpass_w]
    b = ratio - 1
    if band == "bandpass":  # (w^2 - ratio)/(b w) = lowpass_w
        x = b * lowpass_w
        return [(x + math.sqrt(x * x + 4 * ratio)) / 2, (-x + math.sqrt(x * x + 4 * ratio)) / 2]
    x = b * selectivity / lowpass_w  # bandstop: selectivity b w/(ratio - w^2) = lowpass_w
    return [(x + math.sqrt(x * x + 4 * ratio)) / 2, (-x + math.sqrt(x * x + 4 * ratio)) / 2]


# Elliptic tolerances:
# - prototype against the definition: loss Ap at 1 to 1e-3 dB; at least As from the
#   selectivity up, to 1e-3 dB (the selectivity search meets the order to 1e-9, and the
#   selectivity equals the root of the degree equation to 1e-7);
# - the design as built, poles at full radius: passband-edge loss to 1e-3 dB at every order (a
#   pole radius shortened by 1e-6 relative would move it by 0.036 dB at order 20, 1/70 dB,
#   whose stopband starts 4e-4 above the edge); bandstop edges to the stopband tolerance above;
# - transformed design against scipy's lp2*_zpk of our own prototype "tfile2": 1e-3 dB (pi to
#   ten digits in the bandpass roots, amplified by pole qualities in the thousands at order 20).
@pytest.mark.parametrize("band", BANDS)
@pytest.mark.parametrize("n,ap,as_", ELLIPTIC_CASES)
def test_elliptic_design_meets_its_definition(design, n, ap, as_, band):
    ratio = 2.5
    outcome = design("elliptic", band, n, ap, as_, ratio=ratio)
    label = f"elliptic {band} n={n} ap={ap} as={as_}"
    needed = required_selectivity(n, ap, as_)
    upper = 10 - n / 3
    if outcome == TOO_SEVERE:
        assert needed > upper * 0.999, label + " failed although the selectivity is reachable"
        return
    assert needed < upper * 1.001, label + " passed although the selectivity is out of reach"
    ours, prototype = outcome
    r = prototype["scale"]
    assert r == pytest.approx(needed, rel=1e-7), label
    assert ours["ap"] == ap and ours["as"] == as_ and ours["scale"] == r

    exact = dict(prototype, poles=prototype["poles"] / RADIUS_FACTOR,
                 gain=prototype["gain"] / RADIUS_FACTOR ** n)
    loss = lambda d, w: -20 * np.log10(response(d, np.atleast_1d(w)))  # noqa: E731
    stop_tolerance = 1e-3
    assert loss(exact, 1.0)[0] == pytest.approx(ap, abs=1e-3), label
    assert np.max(loss(exact, np.linspace(0, 1, 2001))) < ap + 1e-3, label
    assert np.min(loss(exact, r * np.logspace(0, 2, 2001))) > as_ - stop_tolerance, label

    built_tolerance = 1e-3
    edge_loss = ap if band != "bandstop" else as_
    edge_tolerance = stop_tolerance if band == "bandstop" else built_tolerance
    for w in band_frequency(band, ratio, r, 1.0 if band != "bandstop" else r):
        assert loss(ours, w)[0] == pytest.approx(edge_loss, abs=edge_tolerance), f"{label} w={w}"

    z, p, k = to_band(prototype["zeros"], prototype["poles"], prototype["gain"], band, ratio, r)
    assert_same_magnitude(response(ours, GRID), magnitude(z, p, k, GRID), 1e-3, label)
    zero_count = {"lowpass": 2 * (n // 2), "highpass": n, "bandpass": n + 2 * (n // 2), "bandstop": 2 * n}
    assert len(ours["zeros"]) == zero_count[band], label
