"""Window-method FIR design, Hilbert transformer and sine-wave oscillator against scipy.

Runs `quarnel-cli design PARFILE --workdir DIR` for Digital / FIR Window designs and reads the
taps back from the transfer-function hand-off ("TFILE"), then compares them with

* scipy.signal.firwin(NT, cutoffs, window, pass_zero, scale=False, fs=fs): the ideal response
  sin(2 pi fc m)/(pi m) (band differences for bandpass and bandstop) times the symmetric window,
  without scaling to unit gain, which is the design's own convention;
* the windows of scipy.signal.get_window(..., fftbins=False) (symmetric), with these
  conventions of the design:
    - "Hanning" is the Hann window of NT + 2 taps without its two zero end points;
    - "Kaiser" takes beta from the attenuation by Kaiser's formula; above 50 dB it is
      scipy.signal.kaiser_beta's, from 20.96 to 50 dB the design uses the constants 0.58417 and
      20.96 where scipy uses 0.5842 and 21 (compared by formula, and with scipy's on the
      shifted origin);
    - highpass, bandstop and Hilbert designs of even NT are made with NT + 1 taps;
  within 1E-09 per tap. The design computes its angles with the ten-digit pi 3.141592654 and
  Bessel I0 by a power series stopped at a term below 1E-08 of the sum; both stay below 1E-09
  on the taps;
* the Hilbert transformer against its closed form: h(c + d) = w(d)/d at odd offsets d (0 at
  even ones), scaled to unit gain at fs/4 (within 1E-06 relative: the design weighs the gain
  with the six-digit pi 3.14159);
* `quarnel-cli sine F`: the section of "dspfilter.asm" (FILTERTYPE 3), run as a difference
  equation from an impulse for 10^5 samples, rings at F within 0.01 %.
"""
import math
import re

import numpy as np
import pytest
import scipy.signal as signal

FS = 1000.0
WINDOWS = ["rectangular", "triangular", "hamming", "hanning", "general_hamming", "kaiser"]
BANDS = {  # band code: edges in Hz
    0: (130.0, 0.0),  # lowpass
    1: (110.0, 290.0),  # bandpass
    2: (120.0, 330.0),  # bandstop
    3: (210.0, 0.0),  # highpass
}
ALPHA = 0.6


def par_file(path, taps, band, window, parameter, edges, fs=FS, hilbert=False):
    """A 42-line parameter file for Digital, FIR Window."""
    f1, f2 = edges
    texts = [str(taps), f"{f1:g}", f"{f2:g}" if f2 else "", "", "", f"{fs:g}", f"{parameter:g}"]
    texts += [""] * 4
    flag = lambda b: "True" if b else "False"
    kinds = [flag(k == 2) for k in range(4)]
    bands = [flag(b == band) for b in range(4)]
    families = [flag(i == 0) for i in range(4)]
    topology = ["True", "False", "False", "False", "False"]
    methods = ["False", "False", "True"]  # IIR bilinear, FIR equiripple, FIR window
    windows = [flag(WINDOWS.index(window) == i) for i in range(6)]
    rest = ["False", "False"] + windows + ["0", "1" if hilbert else "0", "0"]
    lines = texts + kinds + bands + families + topology + methods + rest
    assert len(lines) == 42
    path.write_text("\r\n".join(lines) + "\r\n")


def handoff_taps(work):
    handoff_file = next(p for p in work.iterdir() if p.name.lower() == "tfile")
    handoff = [line.strip() for line in handoff_file.read_text().splitlines()]
    n = int(float(handoff[2])) + 1
    assert handoff[4 + n + 1] == "ENDOFFILE"
    return np.array([float(v) for v in handoff[4:4 + n]])


def run_window(run_program, tmp_path, taps, band, window, parameter=0.0, hilbert=False):
    par = tmp_path / "case.par"
    par_file(par, taps, band, window, parameter, BANDS[band], hilbert=hilbert)
    work = tmp_path / "work"
    proc = run_program("quarnel-cli", ["design", str(par), "--workdir", str(work)])
    assert proc.returncode == 0, proc.stderr
    assert "== FIR Window ==" in proc.stdout
    return proc.stdout, handoff_taps(work)


def design_beta(att):
    """Kaiser's beta as the design states it (the middle range with 0.58417 and 20.96)."""
    if att > 50:
        return 0.1102 * (att - 8.7)
    if att >= 20.96:
        return 0.58417 * (att - 20.96) ** 0.4 + 0.07886 * (att - 20.96)
    return 0.0


def reference_window(window, taps, parameter):
    if window == "rectangular":
        return signal.get_window("boxcar", taps, fftbins=False)
    if window == "triangular":
        return signal.get_window("triang", taps, fftbins=False)
    if window == "hamming":
        return signal.get_window("hamming", taps, fftbins=False)
    if window == "hanning":
        return signal.get_window("hann", taps + 2, fftbins=False)[1:-1]
    if window == "general_hamming":
        return signal.get_window(("general_hamming", parameter), taps, fftbins=False)
    return signal.get_window(("kaiser", design_beta(parameter)), taps, fftbins=False)


def reference_taps(taps, band, window, parameter):
    f1, f2 = BANDS[band]
    if band in (2, 3) and taps % 2 == 0:
        taps += 1  # an even highpass or bandstop is made one tap longer
    cutoff = {0: f1, 3: f1}.get(band, [f1, f2])
    pass_zero = band in (0, 2)
    ideal = signal.firwin(taps, cutoff, window="boxcar", pass_zero=pass_zero, scale=False, fs=FS)
    return ideal * reference_window(window, taps, parameter)


LENGTHS = [3, 4, 5, 16, 33, 64, 127, 256, 510, 511]
GRID = [(b, w, n, ALPHA if w == "general_hamming" else 0.0)
        for b in BANDS for w in WINDOWS[:5] for n in LENGTHS]
KAISER_GRID = [(b, "kaiser", n, att)
               for b in BANDS for n in (3, 4, 64, 511) for att in (20, 21, 30, 45, 50, 51, 60, 80, 100)]


@pytest.mark.parametrize("band,window,taps,parameter", GRID + KAISER_GRID)
def test_taps_match_firwin(run_program, tmp_path, band, window, taps, parameter):
    _, ours = run_window(run_program, tmp_path, taps, band, window, parameter)
    ref = reference_taps(taps, band, window, parameter)
    assert ours.shape == ref.shape
    assert np.max(np.abs(ours - ref)) < 1e-9


@pytest.mark.parametrize("att", [20, 21, 25, 30, 40, 45, 50, 50.5, 51, 60, 80, 100])
def test_kaiser_beta_in_the_report(run_program, tmp_path, att):
    stdout, _ = run_window(run_program, tmp_path, 21, 0, "kaiser", att)
    beta = float(re.search(r"BETA=\s*(\S+)", stdout).group(1))
    assert beta == pytest.approx(design_beta(att), abs=1e-12)
    if att > 50 or att <= 20:
        assert beta == pytest.approx(signal.kaiser_beta(att), abs=1e-12)
    elif att + 0.04 <= 50:
        # Kaiser's middle fit as scipy writes it starts at 21 dB with 0.5842: shifted by the
        # .04 dB of the origin it differs from the design's only in the fifth digit of 0.58417.
        assert beta == pytest.approx(signal.kaiser_beta(att + 0.04), rel=1e-4)


@pytest.mark.parametrize("window,parameter", [("rectangular", 0), ("hamming", 0), ("hanning", 0),
                                              ("kaiser", 60), ("kaiser", 100), ("triangular", 0)])
@pytest.mark.parametrize("taps", [3, 20, 31, 100, 511])
def test_hilbert_closed_form(run_program, tmp_path, window, parameter, taps):
    _, ours = run_window(run_program, tmp_path, taps, 0, window, parameter, hilbert=True)
    nt = taps + (1 - taps % 2)
    assert len(ours) == nt
    c = (nt - 1) // 2
    w = reference_window(window, nt, parameter)
    offsets = np.arange(nt) - c
    ref = np.where(offsets % 2 == 1, w / np.where(offsets == 0, 1, offsets), 0.0)
    quarter = np.sum(ref * np.exp(-1j * np.pi / 2 * np.arange(nt)))
    ref = ref / abs(quarter)
    assert np.max(np.abs(ours - ref)) <= 1e-6 * np.max(np.abs(ref))
    assert np.all(ours[offsets % 2 == 0] == 0)
    assert abs(np.sum(ours * np.exp(-1j * np.pi / 2 * np.arange(nt)))) == pytest.approx(1, abs=1e-6)


def section_from_dsp_file(text):
    """P2, P1, P0, -D2, -D1 of the single section, decoded from the Q31 words and shift."""
    lines = [line.strip() for line in text.splitlines()]
    assert ["FILTERTYPE", "EQU", "3"] in [line.split() for line in lines]
    body = lines[lines.index("coef") + 1:]
    words = [int(re.match(r"dc\s+\$([0-9A-F]{4})", line).group(1), 16) for line in body[:10]]
    shift = int(body[10].split()[-1])
    values = []
    for low, high in zip(words[0::2], words[1::2]):
        word = (high << 16) | low
        if word >= 1 << 31:
            word -= 1 << 32
        values.append(word * 2.0 ** shift / 2.0 ** 31)
    return values


def ringing_frequency(coefficients, fs, samples=100_000):
    p2, p1, p0, minus_d2, minus_d1 = coefficients
    x = np.zeros(samples)
    x[0] = 1.0
    y = signal.lfilter([p0, p1, p2], [1.0, -minus_d1, -minus_d2], x)
    # Upward zero crossings, placed by linear interpolation.
    idx = np.nonzero((y[:-1] < 0) & (y[1:] >= 0))[0]
    t = idx + (-y[idx]) / (y[idx + 1] - y[idx])
    return (len(t) - 1) / (t[-1] - t[0]) * fs


@pytest.mark.parametrize("frequency", ["1", "50", "1000", "1500", "12345", "100000"])
def test_sine_oscillator_rings_at_the_frequency(run_program, tmp_path, frequency):
    work = tmp_path / "work"
    proc = run_program("quarnel-cli", ["sine", frequency, "--workdir", str(work)])
    assert proc.returncode == 0, proc.stderr
    printed = dict(re.findall(r"^(F1|F2|fs) = (\S+)$", proc.stdout, re.M))
    f = float(frequency)
    assert float(printed["F1"]) == pytest.approx(f - f / 5000, rel=1e-14)
    assert float(printed["F2"]) == pytest.approx(f + f / 5000, rel=1e-14)
    fs = float(printed["fs"])
    dsp = next(p for p in work.iterdir() if p.name.lower() == "dspfilter.asm").read_text()
    measured = ringing_frequency(section_from_dsp_file(dsp), fs)
    assert measured == pytest.approx(f, rel=1e-4)
