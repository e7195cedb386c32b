"""Switched-capacitor designs: the realised netlist simulated against scipy.

Each case runs `quarnel-cli design PARFILE --workdir DIR --save sc` for a Switched Capacitor
filter (every stage committed, with a user gain where the case gives one), then
`quarnel-cli swsim` on the saved netlist, and checks:

* the simulated circuit against the design it was built from: scipy's `freqz_zpk` of the
  poles, zeros and gain the design file "TFILE" holds after synthesis (Z^(-1) roots r placed
  at z = 1/r, the gain as the circuit realises it, user gains included), over the points
  where that target is above -60 dB of its peak;
* the design itself against scipy's own bilinear design of the same filter
  (`signal.iirfilter` with fs, as in test_iir_scipy), normalised to the peak.

The netlist's amplifiers have a gain A = 100000, and its capacitors are written in single
precision. So the circuit is simulated three ways:

* amplifiers made ideal (A = 1E+09 in a copy): within 0.01 dB, the limit of the
  single-precision capacitor values on an order-20 narrow elliptic design (most designs agree
  to 1E-4 dB): the synthesis is exact;
* A = 1E+06: within 0.1 dB everywhere;
* A = 100000 as written: within 0.1 dB, or, where the amplifiers' finite gain costs more, that
  excess falls tenfold at A = 1E+06 (it scales as 1/A). The finite-gain error grows with the
  capacitor spread of wide bands low against the clock (100 Hz edges at 8 kHz) and with the
  Q of order-20 narrow elliptic designs, and is largest next to transmission zeros, where the
  target itself is small; over this grid it reaches about 0.7 dB in 6 of 179 cases.
"""
import numpy as np
import pytest
from scipy import signal

from test_iir_scipy import (BANDPASS, BANDSTOP, BUTTERWORTH, ELLIPTIC, HIGHPASS, INVERSE,
                            LOWPASS, TCHEBYSCHEFF, par_lines, read_design_file, reference_zpk)

SWITCHED_CAPACITOR = 3
FLOOR_DB = -60.0
REALISED_DB = 0.1
IDEAL_DB = 0.01
SHAPE_DB = 1e-3


def edges(band, fs, wide):
    """Band edges: a wide band (ratio 10) or a narrow one (ratio 1.25), placed by fs."""
    if band in (LOWPASS, HIGHPASS):
        return (fs / 8 if wide else fs / 50), 0.0
    f1 = fs / 80 if wide else fs / 20
    return f1, f1 * (10 if wide else 1.25)


def cases():
    rates = [8000.0, 48000.0, 1e6]
    out = []
    i = 0
    for family in (BUTTERWORTH, TCHEBYSCHEFF, INVERSE, ELLIPTIC):
        for band in (LOWPASS, BANDPASS, BANDSTOP, HIGHPASS):
            for order in (1, 2, 3, 4, 7, 10):
                if family == ELLIPTIC and order < 3:
                    continue
                for wide in (False, True):
                    fs = rates[i % len(rates)]
                    i += 1
                    out.append(pytest.param(family, band, order, fs, wide, {},
                                            id=f"f{family}-b{band}-n{order}-fs{int(fs)}-"
                                               f"{'wide' if wide else 'narrow'}"))
    # User gains: on a biquad, and on the first-order stage of an odd lowpass.
    out.append(pytest.param(TCHEBYSCHEFF, BANDPASS, 4, 48000.0, False, {2: -3.0},
                            id="biquad-gain"))
    out.append(pytest.param(BUTTERWORTH, LOWPASS, 5, 8000.0, False, {1: 2.0},
                            id="first-order-gain"))
    out.append(pytest.param(ELLIPTIC, LOWPASS, 5, 1e6, True, {1: -1.5, 3: 0.5},
                            id="elliptic-gains"))
    return out


def design_response(design, f):
    """scipy's response of the design file's Z^(-1) roots and gain at f Hz."""
    rz, rp = design["zeros"], design["poles"]
    # H = k·Π(r_z − z⁻¹)/Π(r_p − z⁻¹) = k·Πr_z/Πr_p · Π(z − 1/r_z)/Π(z − 1/r_p), equal counts.
    # The file's conjugates agree to its 15 digits only, so the roots are evaluated as they
    # stand rather than paired into second-order sections.
    k = design["gain"] * np.prod(rz) / np.prod(rp)
    _, h = signal.freqz_zpk(1 / rz, 1 / rp, k, worN=f, fs=design["fs"])
    return h


def swsim(run_program, tmp_path, netlist, points, gain=None):
    """Frequencies (Hz) and VDB of the netlist, its amplifiers' gain replaced when given."""
    text = netlist.read_bytes()
    if gain is not None:
        text = text.replace(b") 100000;", f") {gain};".encode())
    path = tmp_path / f"A{gain}.SW"
    path.write_bytes(text)
    result = run_program("quarnel-cli", ["swsim", str(path), "--points", str(points)])
    assert result.returncode == 0, result.stderr
    lines = result.stdout.splitlines()
    assert lines[0].startswith("FREQUENCY VM(")
    rows = np.array([[float(x) for x in line.split()] for line in lines[1:]])
    return rows[:, 0], rows[:, 2]


@pytest.mark.parametrize("family,band,order,fs,wide,gains", cases())
def test_realised_netlist_follows_the_design(run_program, tmp_path, family, band, order, fs,
                                             wide, gains):
    f1, f2 = edges(band, fs, wide)
    lines = par_lines(family, band, order, kind=SWITCHED_CAPACITOR, fs=fs, f1=f1, f2=f2,
                      ap=1.0, as_=50.0)
    par = tmp_path / "case.par"
    par.write_text("\n".join(lines) + "\n")
    work = tmp_path / "work"
    args = ["design", str(par), "--workdir", str(work), "--save", "sc"]
    for stage, gain in gains.items():
        args += ["--gain", f"{stage}={gain}"]
    result = run_program("quarnel-cli", args)
    assert result.returncode == 0, result.stderr
    assert "== Switched Capacitor ==" in result.stdout
    design = read_design_file(work)

    netlist = work / "files" / "sc.SW"
    departures = {}
    for gain in (None, "1E+06", "1E+09"):
        f, vdb = swsim(run_program, tmp_path, netlist, 201, gain)
        target = 20 * np.log10(np.maximum(np.abs(design_response(design, f)), 1e-300))
        shown = target > target.max() + FLOOR_DB
        error = np.abs(vdb - target)[shown]
        departures[gain] = (error.max(), f[shown][np.argmax(error)])
    text = ", ".join(f"A={g or '100000'}: {e:.4f} dB at {at:.6g} Hz"
                     for g, (e, at) in departures.items())
    written, tenfold, ideal = (departures[g][0] for g in (None, "1E+06", "1E+09"))
    assert ideal < IDEAL_DB, text
    assert tenfold < REALISED_DB, text
    assert written < max(REALISED_DB, 12 * tenfold), text

    # The design is scipy's bilinear design of the same filter (shape, normalised at peak).
    zpk = reference_zpk(family, band, order, design, fs=fs, f1=f1, f2=f2, ap=1.0, as_=50.0)
    _, href = signal.freqz_zpk(*zpk, worN=f, fs=fs)
    ref = 20 * np.log10(np.maximum(np.abs(href), 1e-300))
    shape = np.abs((target - target.max()) - (ref - ref.max()))[shown]
    assert shape.max() < SHAPE_DB, f"design departs from scipy by {shape.max():.2e} dB"
