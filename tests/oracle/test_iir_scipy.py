"""IIR bilinear designs against scipy.signal.

Each case runs `quarnel-cli design PARFILE --workdir DIR` for a Digital (IIR Bilinear) filter
and checks what it leaves in DIR:

* "iircoefs": the cascade of its sections has the magnitude and phase of the same filter
  designed by scipy with fs (digital, bilinear transform with the same prewarped edges);
* "dspfilter.asm": its 32-bit words decode back to the "iircoefs" values;
* "TFILE": its Z^(-1) poles, zeros and gain describe the same response as the cascade.

The cascade's level is set by its section gains: the whole cascade peaks at exactly 1 on the
analog grid x = 0.00001 + r(g - 1)/50 (g = 1..99) and x = 100 (normalised to the prewarped
first edge, r the band ratio). The reference is scaled the same way, so levels are compared
without a free offset.
"""
import math
import pathlib

import numpy as np
import pytest
from scipy import signal, special

FS = 48000.0
F1 = 3000.0
F2 = 6000.0
AP = 1.0
AS = 50.0

BUTTERWORTH, TCHEBYSCHEFF, INVERSE, ELLIPTIC = range(4)
LOWPASS, BANDPASS, BANDSTOP, HIGHPASS = range(4)
FAMILY_NAMES = ["butter", "cheby1", "cheby2", "ellip"]
BAND_NAMES = ["lowpass", "bandpass", "bandstop", "highpass"]

# Points whose reference magnitude is this far below the peak are left out of the
# comparisons: there the response is the difference of nearly equal numbers (transmission
# zeros, deep stopbands) and its relative error says nothing about the design.
FLOOR_DB = -90.0
# Magnitude (dB) and phase (degree) tolerances by family. The design data pass through text
# files with 15 significant digits. Butterworth and both Tchebyscheff families have poles and
# zeros in closed form on both sides, so a cascade of up to 20 poles agrees to far below
# 1e-5 dB and 1e-4 degree; the tolerance leaves a margin of ten. The elliptic prototype meets
# its order equation to 1e-9 and is now the exact elliptic design as well, so it shares the
# tolerance (a selectivity met only to 0.1 % of the order departed by 2e-3 dB and 0.02 degree
# at order 10).
TOLERANCES = {BUTTERWORTH: (1e-4, 1e-3), TCHEBYSCHEFF: (1e-4, 1e-3), INVERSE: (1e-4, 1e-3),
              ELLIPTIC: (1e-4, 1e-3)}


def bool_text(flag):
    return "True" if flag else "False"


def par_lines(family, band, order, kind=2, fs=FS, f1=F1, f2=F2, ap=AP, as_=AS):
    """The 42-line parameter file of a design request (IIR Bilinear for kind 2)."""
    two_edges = band in (BANDPASS, BANDSTOP)
    fields = [str(order), str(f1), str(f2) if two_edges else "", str(ap), str(as_), str(fs),
              "", "", "", "", ""]
    kinds = [kind == k for k in range(4)]
    bands = [band == b for b in range(4)]
    families = [family == f for f in range(4)]
    topology = [False, False, False, False, False]  # First Component Parallel .. High-Q
    methods = [kind == 2, False, False]  # IIR Bilinear, FIR Equiripple, FIR Window
    skip = [True, False]  # Skip Synthesis, First Component Series
    windows = [True, False, False, False, False, False]
    flags = kinds + bands + families + topology + methods + skip + windows
    return fields + [bool_text(f) for f in flags] + ["0", "0", "0"]


def run_cli_design(run_program, tmp_path, lines):
    """Writes the parameter file and runs the design into a fresh work folder; returns the
    folder and the completed process (exit status 0 asserted)."""
    par = tmp_path / "case.par"
    par.write_text("\n".join(lines) + "\n")
    work = tmp_path / "work"
    work.mkdir(exist_ok=True)
    result = run_program("quarnel-cli", ["design", str(par), "--workdir", str(work)])
    assert result.returncode == 0, result.stderr
    return work, result


def run_design(run_program, tmp_path, lines):
    """Runs the design; returns the work folder, which must hold the coefficient file."""
    work, _ = run_cli_design(run_program, tmp_path, lines)
    assert find_file(work, "iircoefs"), "quarnel-cli design wrote no iircoefs file"
    return work


def find_file(folder, name):
    """A working file, matched without regard to case."""
    for entry in pathlib.Path(folder).iterdir():
        if entry.name.lower() == name.lower():
            return entry
    return None


def numbers(path):
    """Values of a working file, one a line; an empty line reads as 0."""
    values = []
    for line in pathlib.Path(path).read_text().splitlines():
        text = line.strip()
        values.append(float(text) if text else 0.0)
    return values


def read_iircoefs(folder):
    values = numbers(find_file(folder, "iircoefs"))
    assert len(values) % 5 == 0
    return [values[i:i + 5] for i in range(0, len(values), 5)]


def read_design_file(folder):
    """The design layout of "TFILE" as a dict."""
    lines = pathlib.Path(find_file(folder, "TFILE")).read_text().splitlines()
    value = lambda i: float(lines[i].strip() or 0)
    d = {"kind": int(value(1)), "band": int(value(2)), "family": int(value(3))}
    n, nz = int(value(4)), int(value(5))
    at = 6
    d["zeros"] = np.array([complex(value(at + 2 * i), value(at + 2 * i + 1)) for i in range(nz)])
    at += 2 * nz
    d["poles"] = np.array([complex(value(at + 2 * i), value(at + 2 * i + 1)) for i in range(n)])
    at += 2 * n
    names = ["ratio", "denorm", "fl", "fh", "bandflag", "fs", "e", "warped", "lowpassf1",
             "upper", "gain", "scale", "ap", "as", "terminationOrFs", "dual1"]
    for k, name in enumerate(names):
        d[name] = value(at + k)
    return d


def cascade_response(sections, f, fs):
    """H(f) of the "iircoefs" cascade, f in Hz."""
    u = np.exp(-2j * np.pi * np.asarray(f) / fs)
    h = np.ones_like(u)
    for p2, p1, p0, d2, d1 in sections:
        h *= (p2 * u * u + p1 * u + p0) / (d2 * u * u + d1 * u + 1.0)
    return h


def inverse_scale(n, ap, as_):
    """The inverse Tchebyscheff stopband edge L (passband edge at 1)."""
    r = math.sqrt((10 ** (as_ / 10) - 1) / (10 ** (ap / 10) - 1))
    return math.cosh(math.acosh(r) / n)


def elliptic_stopband_db(n, ap, selectivity):
    """The stopband loss of the elliptic function of order n, ripple ap and the given
    selectivity (Jacobi nome form of the degree equation: q1 = q^n)."""
    m = (1.0 / selectivity) ** 2
    q = math.exp(-math.pi * special.ellipk(1 - m) / special.ellipk(m))
    q1 = q ** n
    k1 = 4 * math.sqrt(q1)
    for j in range(1, 20):
        k1 *= ((1 + q1 ** (2 * j)) / (1 + q1 ** (2 * j - 1))) ** 4
    eps2 = 10 ** (ap / 10) - 1
    return 10 * math.log10(1 + eps2 / k1 ** 2)


def unwarp(w, fs):
    """The digital frequency (Hz) whose prewarped analog frequency is w (rad/s)."""
    return fs / math.pi * math.atan(w / (2 * fs))


def reference_zpk(family, band, order, design, fs=FS, f1=F1, f2=F2, ap=AP, as_=AS):
    """The scipy design of the same filter: scipy's prototype (edge at 1; for cheby2 the
    stopband edge) mapped to our prewarped edges, expressed as digital band edges and designed
    by scipy.signal.iirfilter with fs."""
    wa = 2 * fs * math.tan(math.pi * f1 / fs)
    wb = 2 * fs * math.tan(math.pi * f2 / fs)
    rp, rs = ap, as_
    k = inverse_scale(order, ap, as_) if family == INVERSE else 1.0
    if family == ELLIPTIC:
        rs = elliptic_stopband_db(order, ap, design["scale"])
    if band == LOWPASS:
        edges = unwarp(k * wa, fs)
    elif band == HIGHPASS:
        edges = unwarp(wa / k, fs)
    else:
        bw = k * (wb - wa) if band == BANDPASS else design["scale"] * (wb - wa) / k
        wo2 = wa * wb
        lower = (-bw + math.sqrt(bw * bw + 4 * wo2)) / 2
        edges = [unwarp(lower, fs), unwarp(lower + bw, fs)]
    return signal.iirfilter(order, edges, rp=rp, rs=rs, btype=BAND_NAMES[band],
                            ftype=FAMILY_NAMES[family], fs=fs, output="zpk")


def grid_frequencies(design, fs=FS):
    """Digital frequencies (Hz) of the section-gain grid."""
    r = design["ratio"] or 1.0
    x = [0.00001 + r * g / 50 for g in range(99)] + [100.0]
    wa = design["warped"]
    return np.array([unwarp(xi * wa, fs) for xi in x])


def level_matched_reference(zpk, design, f, fs=FS):
    """The reference response scaled so that it peaks at 1 on the section-gain grid."""
    _, h = signal.freqz_zpk(*zpk, worN=f, fs=fs)
    _, hg = signal.freqz_zpk(*zpk, worN=grid_frequencies(design, fs), fs=fs)
    return h / np.max(np.abs(hg))


def compare_responses(h, ref, label, family):
    mag_tol, phase_tol = TOLERANCES[family]
    db = 20 * np.log10(np.abs(h))
    ref_db = 20 * np.log10(np.abs(ref))
    keep = ref_db > FLOOR_DB
    assert np.count_nonzero(keep) > 50, label
    mag_error = np.max(np.abs(db[keep] - ref_db[keep]))
    assert mag_error < mag_tol, f"{label}: magnitude differs by {mag_error} dB"
    phase_error = np.angle(h[keep] / ref[keep], deg=True)
    worst = np.max(np.abs(phase_error))
    assert worst < phase_tol, f"{label}: phase differs by {worst} degrees"


# Every band type with orders 1 to 10 (elliptic from 3, the lowest order it designs).
CASES = [(family, band, order)
         for family in (BUTTERWORTH, TCHEBYSCHEFF, INVERSE, ELLIPTIC)
         for band in (LOWPASS, BANDPASS, BANDSTOP, HIGHPASS)
         for order in range(3 if family == ELLIPTIC else 1, 11)]


def case_id(case):
    family, band, order = case
    return f"{FAMILY_NAMES[family]}-{BAND_NAMES[band]}-{order}"


@pytest.mark.parametrize("case", CASES, ids=case_id)
def test_cascade_matches_scipy_design(run_program, tmp_path, case):
    family, band, order = case
    work = run_design(run_program, tmp_path, par_lines(family, band, order))
    design = read_design_file(work)
    sections = read_iircoefs(work)
    assert len(sections) == ((order + 1) // 2 if band in (LOWPASS, HIGHPASS) else order)
    f = np.linspace(1.0, FS / 2 - 1.0, 2000)
    ref = level_matched_reference(reference_zpk(family, band, order, design), design, f)
    compare_responses(cascade_response(sections, f, FS), ref, case_id(case), family)


def z_inverse_response(design, f, fs=FS):
    """H(f) = gain * prod(u - zeros) / prod(u - poles), u = exp(-j 2 pi f/fs)."""
    u = np.exp(-2j * np.pi * np.asarray(f) / fs)
    h = np.full_like(u, design["gain"])
    for z in design["zeros"]:
        h *= z - u
    for p in design["poles"]:
        h /= p - u
    return h


@pytest.mark.parametrize("case", [(BUTTERWORTH, LOWPASS, 3), (TCHEBYSCHEFF, BANDPASS, 4),
                                  (INVERSE, HIGHPASS, 5), (ELLIPTIC, BANDSTOP, 4)], ids=case_id)
def test_design_file_in_z_inverse_is_the_cascade(run_program, tmp_path, case):
    family, band, order = case
    work = run_design(run_program, tmp_path, par_lines(family, band, order))
    design = read_design_file(work)
    assert design["family"] == (INVERSE if family == ELLIPTIC else family)
    assert len(design["zeros"]) == len(design["poles"])
    f = np.linspace(1.0, FS / 2 - 1.0, 500)
    cascade = cascade_response(read_iircoefs(work), f, FS)
    h = z_inverse_response(design, f)
    # Same function up to the cascade's level normalisation: a constant complex ratio of
    # phase 0 (both are real rational functions with the same sign at the peak).
    ratio = h / cascade
    keep = 20 * np.log10(np.abs(cascade)) > FLOOR_DB
    ratio = ratio[keep]
    assert np.allclose(ratio, ratio[0].real, rtol=1e-6), case_id(case)


def decode_words(asm_lines):
    """The coefficient sets of "dspfilter.asm": per section five signed 32-bit words and the
    shift count k (stated twice)."""
    words, shifts = [], []
    dc = [line.split("dc", 1)[1].split(";")[0].strip() for line in asm_lines
          if line.startswith("        dc  ")]
    body = iter(dc)
    for low in body:
        current = []
        for i in range(5):
            high = next(body)
            word = int(high[1:] + low[1:], 16)
            current.append(word - (1 << 32) if word >= 1 << 31 else word)
            if i < 4:
                low = next(body)
        k1, k2 = int(next(body)), int(next(body))
        assert k1 == k2
        words.append(current)
        shifts.append(k1)
    return words, shifts


def seven_digits(value):
    return float(f"{np.float32(value):.7g}")


@pytest.mark.parametrize("case", [(BUTTERWORTH, LOWPASS, 2), (TCHEBYSCHEFF, HIGHPASS, 7),
                                  (ELLIPTIC, BANDPASS, 5), (INVERSE, BANDSTOP, 6)], ids=case_id)
def test_dsp_words_decode_to_iircoefs(run_program, tmp_path, case):
    family, band, order = case
    work = run_design(run_program, tmp_path, par_lines(family, band, order))
    sections = read_iircoefs(work)
    asm = pathlib.Path(find_file(work, "dspfilter.asm")).read_text().splitlines()
    assert f"ntaps    equ     ${len(sections):X}" in asm
    assert "FILTERTYPE    EQU     2" in asm
    words, shifts = decode_words(asm)
    assert len(words) == len(sections)
    for coefficients, section_words, k in zip(sections, words, shifts):
        stored = [coefficients[0], coefficients[1], coefficients[2], -coefficients[3],
                  -coefficients[4]]
        largest = max(abs(seven_digits(v)) for v in stored)
        assert k == (1 if largest <= 2 else min(10, math.ceil(math.log2(largest))))
        lsb = 2.0 ** k / 2 ** 31
        for value, word in zip(stored, section_words):
            # The word holds the seven-digit decimal value rounded to the nearest LSB, which
            # in turn is within half a unit of the seventh digit of the exact coefficient.
            assert abs(word * lsb - seven_digits(value)) <= lsb
            assert abs(word * lsb - value) <= lsb + 5e-7 * abs(value)


def test_single_resonator_is_marked_as_sine_generator(run_program, tmp_path):
    work = run_design(run_program, tmp_path, par_lines(BUTTERWORTH, BANDPASS, 1))
    asm = pathlib.Path(find_file(work, "dspfilter.asm")).read_text().splitlines()
    assert "FILTERTYPE    EQU     3" in asm
    assert "T0PRELOAD     EQU     2082" in asm  # 10^8/48000 - 1 = 2082.33
    assert "T1PRELOAD     EQU     0" in asm
