"""Image-parameter filters checked by simulation.

For a grid of designs (four bands, shunt and series first arms, one to three constant-k
sections, up to three m-derived sections with typed notches) quarnel-cli imageparam writes the
circuit file NAME.CIR, and ngspice runs it unedited over its own 100-point sweep (2F/100 to
2F). Every frequency is referred to the lowpass prototype, Omega = f/fc (lowpass),
fc/f (highpass), |f^2 - fl fh| / (f (fh - fl)) (bandpass) or its reciprocal (bandstop); the
image-parameter theory then states, band for band:

* Passband: between equal terminations the level is -6.02 dB where the image impedance
  matches R. The m = 0.6 terminating half sections hold the image impedance within a few per
  cent of R up to Omega = 0.9 and within about 12 % at Omega = 0.95, which allows at most
  PASSBAND_DB of mismatch loss up to Omega = 0.95 (the circuit file's 0.001 ohm in series
  with each inductor and 1E+10 ohm across each capacitor add far less).
* Notches: the sweep steps by h = 0.02 F, too coarse to resolve 0.5 % directly, so each
  notch is typed on a sweep point. Near a zero of transmission at f0, |V| grows as
  |f - f0|: a zero displaced by 0.5 % of f from the typed point would leave that point at most
  20 log10(h / (0.005 f)) dB below its neighbours, under NOTCH_DEPTH_DB (20 dB) for every
  notch at or above 20 h. The typed point must lie NOTCH_DEPTH_DB below both neighbours.
  (The mirrored notches fl fh / f and the exact placement are pinned by the unit tests'
  nodal analysis.)
* Stopband beyond the notches: the insertion loss relative to the passband level is at least
  the chain's image attenuation (sum over the sections of Re(gamma), cosh(gamma) =
  1 + Z1/(2 Z2) of each full T section, the two m = 0.6 half sections making one) less
  MISMATCH_DB: deep in the stopband the insertion loss tends to the image attenuation less
  6.02 dB (the passband level's own share) plus the reflection terms at the reactive image
  impedance, which stay within 2 dB here.
"""
import cmath
import math

import pytest

from conftest import program
from test_active_ngspice import simulate

PASSBAND_DB = 1.0
PASSBAND_EDGE = 0.95
NOTCH_DEPTH_DB = 20.0
MISMATCH_DB = 8.0
LEVEL_DB = 20 * math.log10(0.5)
R = 50.0

# (band, arm, constant-k sections, notches, f1, f2). Each notch is typed on a sweep point
# (a multiple of 0.02 F) at least 20 sweep steps from zero frequency.
CASES = [
    ("lowpass", "shunt", 2, (), 1000.0, None),
    ("lowpass", "shunt", 1, (1100.0, 1500.0), 1000.0, None),
    ("lowpass", "series", 3, (1640.0,), 1000.0, None),
    ("highpass", "shunt", 2, (600.0,), 1000.0, None),
    ("highpass", "series", 1, (500.0, 900.0), 1000.0, None),
    ("bandpass", "shunt", 2, (), 1000.0, 2000.0),
    ("bandpass", "shunt", 1, (2720.0,), 1000.0, 2000.0),
    ("bandpass", "series", 2, (2400.0, 3200.0), 1000.0, 2000.0),
    ("bandstop", "shunt", 1, (1280.0,), 1000.0, 2000.0),
    ("bandstop", "series", 2, (1240.0,), 1000.0, 2000.0),
    ("bandstop", "shunt", 1, (), 1000.0, 2000.0),
    # The notch at the exact centre: a constant-k section (m = 1).
    ("bandstop", "shunt", 1, (2000.0,), 1000.0, 4000.0),
]


def omega(band, f, f1, f2):
    """The prototype frequency of f (cutoff at 1)."""
    if band == "lowpass":
        return f / f1
    if band == "highpass":
        return f1 / f if f else math.inf
    x = abs(f * f - f1 * f2) / (f * (f2 - f1))
    return x if band == "bandpass" else (1 / x if x else math.inf)


def modulus(band, notch, f1, f2):
    """m of the section whose notch is typed at `notch`."""
    return math.sqrt(abs(1 - 1 / omega(band, notch, f1, f2) ** 2))


def image_attenuation_db(w, kt, ms):
    """The chain's image attenuation at prototype frequency w (R = 1, cutoff 1 rad/s)."""
    s = 1j * w
    l, c = 2.0, 2.0
    total = 0.0
    for m in [1.0] * kt + list(ms) + [0.6]:
        z1 = s * m * l
        z2 = 1 / (s * m * c) + s * (1 - m * m) * l / (4 * m)
        gamma = cmath.acosh(1 + z1 / (2 * z2))
        total += abs(gamma.real)
    return 20 / math.log(10) * total


def case_id(case):
    band, arm, kt, notches, _, _ = case
    return f"{band}-{arm}-k{kt}-" + ("-".join(str(int(n)) for n in notches) or "none")


def design(tmp_path, run_program, case):
    band, arm, kt, notches, f1, f2 = case
    args = ["imageparam", "--band", band, "--arm", arm, "--ksections", str(kt),
            "--msections", str(len(notches)), "--f1", str(f1), "--r", str(R),
            "--workdir", str(tmp_path / "work"), "--save", "CASE"]
    if f2:
        args += ["--f2", str(f2)]
    for n in notches:
        args += ["--notch", str(n)]
    result = run_program("quarnel-cli", args)
    assert result.returncode == 0, result.stderr
    cir = tmp_path / "work" / "files" / "CASE.CIR"
    assert cir.exists(), result.stderr
    return simulate(cir)


@pytest.mark.parametrize("case", CASES, ids=[case_id(c) for c in CASES])
def test_image_parameter_filter_meets_its_image_theory(tmp_path, run_program, case):
    program("quarnel-cli")
    band, arm, kt, notches, f1, f2 = case
    rows = design(tmp_path, run_program, case)
    db = [(f, 20 * math.log10(max(v, 1e-300))) for f, v in rows]

    passband = [(f, d) for f, d in db if omega(band, f, f1, f2) <= PASSBAND_EDGE]
    assert passband, "no sweep point in the passband"
    worst = max(abs(d - LEVEL_DB) for _, d in passband)
    assert worst <= PASSBAND_DB, f"passband departs {worst:.2f} dB from {LEVEL_DB:.2f} dB"

    fmax = rows[-1][0]
    for notch in notches:
        k = min(range(len(rows)), key=lambda i: abs(rows[i][0] - notch))
        assert abs(rows[k][0] - notch) < 1e-6 * notch, f"{notch} Hz is not a sweep point"
        for j in (k - 1, k + 1):
            assert db[j][1] - db[k][1] >= NOTCH_DEPTH_DB, (
                f"notch at {notch:.0f} Hz: {db[k][1]:.1f} dB, only "
                f"{db[j][1] - db[k][1]:.1f} dB below {rows[j][0]:.0f} Hz")

    ms = [modulus(band, n, f1, f2) for n in notches]
    # A notch at the bandstop centre lies at infinity in the prototype: no stopband beyond it.
    beyond = max([w for w in (omega(band, n, f1, f2) for n in notches) if math.isfinite(w)] + [1.25])
    checked = 0
    for f, d in db:
        w = omega(band, f, f1, f2)
        if not math.isfinite(w) or w <= beyond * 1.02 or f >= fmax:
            continue
        loss = LEVEL_DB - d
        bound = image_attenuation_db(w, kt, ms) - MISMATCH_DB
        assert loss >= bound, f"at {f:.0f} Hz (Omega {w:.3f}) loss {loss:.1f} dB < {bound:.1f} dB"
        checked += 1
    assert checked, "no sweep point beyond the notches"

