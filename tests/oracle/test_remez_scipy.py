"""Equiripple FIR design and FIR analysis against scipy.signal.

Runs `quarnel-cli design PARFILE --workdir DIR [--quant BITS]` on a parameter file for a
Digital / FIR Equiripple design and compares:

* the taps (read back from the transfer-function hand-off "TFILE") with
  scipy.signal.remez on the same bands, desired values and weights, grid density 16;
* for highpass designs (made by modulating the mirrored lowpass) the achieved passband
  ripple and stopband attenuation with scipy's own highpass (a symmetric design for odd
  lengths, an antisymmetric one for even lengths, which is the only kind that can pass fs/2);
* the 101-row frequency table of the analysis with scipy.signal.freqz of the quantised taps.

The CLI prints each window's text under "== <caption> ==": "== FIR Equiripple ==" for the
design report and "== Pole-Zero Analysis: Frequency Response ==" for the table. A case where
scipy's own design does not converge has nothing to compare with and skips.
"""
import math
import pathlib

import numpy as np
import pytest
import scipy.signal as signal

from conftest import skip_case

FS = 1000.0


def par_file(path, taps, band, ap, as_, fs, edges):
    """Writes a 42-line parameter file for Digital, FIR Equiripple (band: 0 lowpass, 1 bandpass,
    2 bandstop, 3 highpass; edges F1..F4 in Hz)."""
    f = [f"{e:g}" for e in edges] + [""] * (4 - len(edges))
    texts = [str(taps), "", "", f"{ap:g}", f"{as_:g}", f"{fs:g}", ""] + f
    flag = lambda b: "True" if b else "False"
    kinds = [flag(k == 2) for k in range(4)]
    bands = [flag(b == band) for b in range(4)]
    families = [flag(i == 0) for i in range(4)]
    topology = ["True", "False", "False", "False", "False"]  # first component parallel, ...
    methods = ["False", "True", "False"]  # IIR bilinear, FIR equiripple, FIR window
    rest = ["False", "False"] + ["True"] + ["False"] * 5 + ["0", "0", "0"]
    lines = texts + kinds + bands + families + topology + methods + rest
    assert len(lines) == 42
    path.write_text("\r\n".join(lines) + "\r\n")


def blocks(stdout):
    """The text blocks of the CLI output by their "== caption ==" heading."""
    result, name = {}, None
    for line in stdout.splitlines():
        if line.startswith("== ") and line.endswith(" =="):
            name = line[3:-3]
            result[name] = []
        elif name is not None:
            result[name].append(line)
    return result


def run_design(run_program, tmp_path, taps, band, edges, ap=1.0, as_=40.0, quant=None, fs=FS):
    par = tmp_path / "case.par"
    par_file(par, taps, band, ap, as_, fs, edges)
    work = tmp_path / "work"
    args = ["design", str(par), "--workdir", str(work)]
    if quant is not None:
        args += ["--quant", str(quant)]
    proc = run_program("quarnel-cli", args)
    out = blocks(proc.stdout)
    assert proc.returncode == 0, proc.stderr
    assert "FIR Equiripple" in out, f"quarnel-cli printed no equiripple design report:\n{proc.stdout[-2000:]}"
    return out, handoff_taps(work)


def handoff_taps(work):
    """The taps of the transfer-function hand-off the design wrote into the folder."""
    # Working-file names match without regard to case: the hand-off replaces "tfile".
    handoff_file = next(p for p in work.iterdir() if p.name.lower() == "tfile")
    handoff = [line.strip() for line in handoff_file.read_text().splitlines()]
    n = int(float(handoff[2])) + 1
    return np.array([float(v) for v in handoff[4:4 + n]])


def weights(ap, as_):
    dp = 1 - 10 ** (-abs(ap) / 20)
    ds = 10 ** (-abs(as_) / 20)
    return dp / ds


def scipy_design(taps, band, edges, ap, as_):
    """scipy.signal.remez on the problem the design solves (edges as fractions of fs)."""
    w = weights(ap, as_)
    e = [x / FS for x in edges]
    if band == 0:
        return signal.remez(taps, [0, e[0], e[1], 0.5], [1, 0], weight=[1, w], grid_density=16)
    if band == 1:
        return signal.remez(taps, [0, e[0], e[1], e[2], e[3], 0.5], [0, 1, 0], weight=[w, 1, w],
                            grid_density=16)
    return signal.remez(taps, [0, e[0], e[1], e[2], e[3], 0.5], [1, 0, 1], weight=[1, w, 1],
                        grid_density=16)


def transition(taps):
    """A transition width (Hz) that keeps the ripple well above the rounding level."""
    return round(min(100.0, max(4.0, 2500.0 / taps)), 1)


def band_edges(band, taps):
    t = transition(taps)
    if band == 0:
        return [200.0, 200.0 + t]
    return [150.0, 150.0 + t, 300.0, 300.0 + t]


LENGTHS = [3, 4, 5, 8, 16, 17, 33, 64, 65, 127, 128, 255, 256, 511, 512]
CASES = [(band, n) for band in (0, 1) for n in LENGTHS] + [(2, n) for n in LENGTHS if n >= 4]


# Tap tolerance. Our pi is 3.141592654, 4.1E-10 above the true value, and every cosine of the
# design takes it: each grid abscissa cos(2 pi f) moves by at most 2.6E-9, the interpolated
# response by the same order times the interpolant's slope, and the inverse DFT sums r such
# terms; the taps (of size 0.01..0.5) follow within about 1E-8 for these well-posed designs
# (observed below 3E-9 up to 512 taps). 2E-7 leaves room for the worse conditioning of
# long filters while any real fault (a wrong sign, a lost coefficient, a wrong grid point)
# shows at 1E-3 or more.
TAP_TOLERANCE = 2e-7


# Cases where our exchange stops without converging although scipy converges: an open fault.
# Each must still end as a told failure; a case that starts converging fails here until it is
# taken off the list, and any other case that stops fails in run_design.
KNOWN_NON_CONVERGENCE = {(2, 512)}


@pytest.mark.parametrize("band,taps", CASES)
def test_taps_match_scipy_remez(run_program, tmp_path, band, taps):
    edges = band_edges(band, taps)
    if (band, taps) in KNOWN_NON_CONVERGENCE:
        par = tmp_path / "case.par"
        par_file(par, taps, band, 1.0, 40.0, FS, edges)
        work = tmp_path / "work"
        proc = run_program("quarnel-cli", ["design", str(par), "--workdir", str(work)])
        assert proc.returncode == 1, "the exchange converges now: take the case off the list"
        assert "FAILURE TO CONVERGE" in proc.stdout + proc.stderr
        assert not (work / "dspfilter.asm").exists()
        skip_case("known non-convergence", f"band {band}, {taps} taps")
    out, ours = run_design(run_program, tmp_path, taps, band, edges)
    designed = taps + 1 if band == 2 and taps % 2 == 0 else taps
    assert len(ours) == designed
    if band == 2 and taps % 2 == 0:
        assert out["FIR Equiripple"][1].startswith(f"ORDER MUST BE ODD, INCREASING ORDER TO  {designed}")
    # A design that stops on rounding (our report says so) is still compared whenever scipy
    # finishes its own.
    try:
        reference = scipy_design(designed, band, edges, 1.0, 40.0)
    except ValueError as e:
        skip_case("no reference design", str(e))
    if np.max(np.abs(ours - reference)) < TAP_TOLERANCE:
        return
    # Where the taps part, scipy stopped at its iteration limit (silently) before the weighted
    # errors balanced: ours must balance them (to the few percent the grid spacing leaves
    # between grid points) and reach a smaller largest error.
    mine = weighted_band_errors(ours, band, edges)
    theirs = weighted_band_errors(reference, band, edges)
    assert max(mine) <= 1.05 * min(mine)
    assert max(mine) < max(theirs)


def weighted_band_errors(h, band, edges):
    """Largest weighted error per band on a fine grid, for the problem of scipy_design."""
    w = weights(1.0, 40.0)
    e = [x / FS for x in edges]
    if band == 0:
        spec = [((0, e[0]), 1, 1), ((e[1], 0.5), 0, w)]
    else:
        d = [0, 1, 0] if band == 1 else [1, 0, 1]
        ww = [w, 1, w] if band == 1 else [1, w, 1]
        spec = list(zip([(0, e[0]), (e[1], e[2]), (e[3], 0.5)], d, ww))
    f, H = signal.freqz(h, worN=np.linspace(0, math.pi, 32769))
    f = f / (2 * math.pi)
    m = np.abs(H)
    return [np.max(np.abs(m[(f >= lo) & (f <= hi)] - d)) * wt for (lo, hi), d, wt in spec]


def achieved(h, pass_band, stop_band):
    """Passband ripple (max |1 - |H||) and stopband peak |H| on a fine grid (fractions of fs)."""
    w, H = signal.freqz(h, worN=np.linspace(0, math.pi, 8193))
    f = w / (2 * math.pi)
    mag = np.abs(H)
    p = (f >= pass_band[0]) & (f <= pass_band[1])
    s = (f >= stop_band[0]) & (f <= stop_band[1])
    return np.max(np.abs(1 - mag[p])), np.max(mag[s])


@pytest.mark.parametrize("taps", [5, 6, 21, 32, 64, 65, 128, 255])
def test_highpass_reaches_scipy_ripple_and_attenuation(run_program, tmp_path, taps):
    t = transition(taps)
    f1, f2 = 300.0, 300.0 + t
    _, ours = run_design(run_program, tmp_path, taps, 3, [f1, f2])
    w = weights(1.0, 40.0)
    kind = "bandpass" if taps % 2 else "hilbert"
    try:
        reference = signal.remez(taps, [0, f1 / FS, f2 / FS, 0.5], [0, 1], weight=[w, 1],
                                 type=kind, grid_density=16)
    except ValueError as e:
        skip_case("no reference design", str(e))
    stop, pas = (0, f1 / FS), (f2 / FS, 0.5)
    ripple, peak = achieved(ours, pas, stop)
    ref_ripple, ref_peak = achieved(reference, pas, stop)
    # Both are optimal for the same weighted problem; they differ only by where the two
    # grids place their points (ours is laid from the mirrored edges), about 1% of the ripple.
    assert ripple == pytest.approx(ref_ripple, rel=0.03, abs=1e-9)
    assert peak == pytest.approx(ref_peak, rel=0.03, abs=1e-9)
    assert peak * w <= ripple * 1.05 + 1e-12  # equiripple: the weighted errors balance


def table_rows(lines):
    rows = []
    for line in lines[1:]:
        if line.strip():
            rows.append([float(v) for v in line.split()])
    return rows


@pytest.mark.parametrize("band,taps,bits", [(0, 21, None), (1, 64, 12), (0, 255, 8), (2, 101, 16)])
def test_frequency_table_matches_freqz_of_the_quantised_taps(run_program, tmp_path, band, taps, bits):
    edges = band_edges(band, taps)
    out, h = run_design(run_program, tmp_path, taps, band, edges, quant=bits)
    name = "Pole-Zero Analysis: Frequency Response"
    assert name in out, f"quarnel-cli printed no FIR analysis table; blocks: {sorted(out)}"
    rows = table_rows(out[name])
    assert len(rows) == 101
    b = bits if bits is not None else 32
    full = 2.0 ** (b - 1)
    hq = np.sign(h) * np.minimum(np.floor(np.abs(h) * full), full - 1) / full
    hq[h == 0] = 0
    _, H = signal.freqz(hq, worN=1024, whole=True)
    mag = np.abs(H)
    n = len(hq)
    tau = (n - 1) / (2 * FS)
    for j, (f_shown, m_lin, level, phase, delay) in enumerate(rows):
        f = j * FS / 200
        k = min(int(f // (FS / 1024)), 512)
        fk, fk1 = k * FS / 1024, (k + 1) * FS / 1024
        m = mag[k] * (fk1 - f) / (fk1 - fk) + mag[(k + 1) % 1024] * (f - fk) / (fk1 - fk)
        assert f_shown == pytest.approx(float(f"{f:.4g}"), rel=1e-6)
        assert delay == pytest.approx(1e6 * tau, rel=1e-6)
        # Levels are 20 ln(M)/2.303 (not /ln 10: 1.8E-4 relative) shown with 7 digits.
        expected = 20 * math.log10(m) if m > 0 else -400
        assert level == pytest.approx(expected, rel=3e-4, abs=2e-5)
        if j % 25 == 0:  # the row lies on bin k: no interpolation
            assert m == pytest.approx(mag[k], rel=1e-9, abs=1e-12)
        if m > 1e-3 * mag.max():
            # Phase of the lower bin (radians to degrees with 3.14159 or 3.1415) along the
            # linear-phase slope.
            expected_phase = math.degrees(np.angle(H[k])) - 360 * tau * (f - fk)
            diff = (phase - expected_phase + 180) % 360 - 180
            assert abs(diff) < 0.02, (j, phase, expected_phase)


def delay_free_response(h, f):
    """The response at f (fraction of fs) without the linear-phase delay (N - 1)/2."""
    n = np.arange(len(h))
    return np.sum(h * np.exp(-2j * np.pi * f * (n - (len(h) - 1) / 2)))


@pytest.mark.parametrize("taps", [5, 6, 21, 32, 51, 64, 65, 128, 255])
def test_highpass_has_the_sign_of_scipys_design(run_program, tmp_path, taps):
    """Our highpass and scipy's (symmetric for odd lengths, antisymmetric 'hilbert' type for
    even ones) pass the band with the same sign: their taps point the same way."""
    t = transition(taps)
    f1, f2 = 300.0, 300.0 + t
    _, ours = run_design(run_program, tmp_path, taps, 3, [f1, f2])
    kind = "bandpass" if taps % 2 else "hilbert"
    reference = signal.remez(taps, [0, f1 / FS, f2 / FS, 0.5], [0, 1], weight=[weights(1, 40), 1],
                             type=kind, grid_density=16)
    assert np.dot(ours, reference) > 0.9 * np.dot(reference, reference)
    z = delay_free_response(ours, 0.45)
    gain = z.real if taps % 2 else z.imag
    assert gain > 0


def par_failure(tmp_path, run_program, ap):
    par = tmp_path / "fail.par"
    par_file(par, 51, 0, ap, 40.0, FS, [200.0, 250.0])
    work = tmp_path / "work"
    return run_program("quarnel-cli", ["design", str(par), "--workdir", str(work)]), work


def test_failed_design_exits_1_and_writes_no_filter(run_program, tmp_path):
    """A passband ripple of 1E-20 dB cannot be levelled (its deviation rounds to 0): the run
    ends with the failure on standard error, status 1, and neither a transfer-function
    hand-off nor a DSP file."""
    proc, work = par_failure(tmp_path, run_program, 1e-20)
    assert proc.returncode == 1, proc.stdout + proc.stderr
    assert "FAILURE TO CONVERGE" in proc.stderr
    assert "FAILURE TO CONVERGE" in proc.stdout  # the report shows it as well
    for p in work.iterdir():
        assert p.name.lower() != "dspfilter.asm"
        if p.name.lower() == "tfile":
            assert "ENDOFFILE" not in p.read_text()


def realised(h, bands, desired):
    """Largest |(|H| - desired)| per band on a fine grid (bands as fractions of fs)."""
    w, H = signal.freqz(h, worN=np.linspace(0, math.pi, 65537))
    f = w / (2 * math.pi)
    out = []
    for (lo, hi), d in zip(bands, desired):
        sel = (f >= lo) & (f <= hi)
        out.append(np.max(np.abs(np.abs(H[sel]) - d)))
    return out


# Long filters with transitions of 0.01 fs, where scipy.signal.remez gives up: the design
# converges and its ripples stand in the ratio of the weights (the weighted errors balance
# within a few percent, the grid's own spacing).
@pytest.mark.parametrize("taps,band,edges,ap,as_", [
    (512, 0, [200.0, 210.0], 0.1, 80.0),
    (511, 0, [100.0, 110.0], 0.1, 80.0),
    (512, 3, [290.0, 300.0], 0.1, 80.0),
])
def test_hard_designs_meet_their_weights(run_program, tmp_path, taps, band, edges, ap, as_):
    out, h = run_design(run_program, tmp_path, taps, band, edges, ap=ap, as_=as_)
    assert "FAILURE TO CONVERGE" not in "\n".join(out["FIR Equiripple"])
    w = weights(ap, as_)
    e = [x / FS for x in edges]
    if band == 0:
        bands, desired = [(0, e[0]), (e[1], 0.5)], [1, 0]
        ripple, stop = realised(h, bands, desired)
    else:
        bands, desired = [(0, e[0]), (e[1], 0.5)], [0, 1]
        stop, ripple = realised(h, bands, desired)
    assert stop * w == pytest.approx(ripple, rel=0.05)


def test_overlong_three_band_design_converges_and_meets_its_ripples(run_program, tmp_path):
    """511 taps for bands 0-1500 / 2000-3000 / 3500-5000 Hz at fs 10 kHz are about five times
    what 0.1 dB and 80 dB need: the optimum lies far below double rounding (scipy gives up).
    The run succeeds, writes the filter, and scipy's freqz of those taps meets both limits."""
    fs, ap, as_ = 10000.0, 0.1, 80.0
    edges = [1500.0, 2000.0, 3000.0, 3500.0]
    par = tmp_path / "case.par"
    par_file(par, 511, 1, ap, as_, fs, edges)
    work = tmp_path / "work"
    proc = run_program("quarnel-cli", ["design", str(par), "--workdir", str(work)])
    assert proc.returncode == 0, proc.stderr
    assert "FAILURE TO CONVERGE" not in proc.stdout + proc.stderr
    h = handoff_taps(work)
    assert len(h) == 511
    assert np.array_equal(h, h[::-1])
    e = [x / fs for x in edges]
    low, passband, high = realised(h, [(0, e[0]), (e[1], e[2]), (e[3], 0.5)], [0, 1, 0])
    assert 20 * math.log10(1 + passband) <= ap
    assert 20 * math.log10(max(low, high)) <= -as_
