"""Bode analysis against scipy.signal: freqs / freqz for magnitude and phase, group_delay (and
the analytic derivative of the phase for analog functions) for the group delay.

The table prints single-precision values (seven significant digits), so the comparison is to
1e-6 relative; phases are compared modulo 360 degrees. The grid is rebuilt here from the
window's rule: ends times 6.283185308, the step times 6.283185, ω = 0 evaluated at 0.001.
"""
import math

import numpy as np
import pytest
from scipy import signal

ANALOG = [
    # numerator, denominator (constant term first), from, to, step (Hz)
    ([1], [1, 1], 0, 1, 0),
    ([2, 1], [4, 5, 2, 1], 0, 3, 0.02),
    ([0, 0, 1], [1, 0.5, 1], 0.01, 2, 0),              # highpass biquad
    ([1, 0, 0.25], [1, 0.3, 1.2, 0.2], 0, 1, 0.005),     # notch over a third-order pole set
    ([0, 1000], [1e6, 1414, 1], 100, 600, 0),           # bandpass at 1000 rad/s
]

DIGITAL = [
    # numerator, denominator in z^-1, fs, from, to
    ([0.2, 0.2], [1, -0.6], 1000, 0, 500),
    ([0.0675, 0.1349, 0.0675], [1, -1.143, 0.4128], 8000, 0, 4000),
    ([1, -2, 1], [1, -0.5, 0.3, -0.1], 48000, 100, 20000),
]


def table(run_program, args):
    result = run_program("quarnel-cli", ["bode"] + args)
    assert result.returncode == 0, result.stderr
    lines = result.stdout.splitlines()
    assert lines[0] == "== Table Of Results =="
    rows = [list(map(float, l.split())) for l in lines[2:]]
    return np.array(rows)


def grid(low, high, step):
    step = step if step > 0 else (high - low) / 100
    w_low, w_high, dw = low * 6.283185308, high * 6.283185308, step * 6.283185
    count = int(math.floor(1 + (w_high - w_low) / dw + 1e-9))
    w = w_low + dw * np.arange(count)
    return np.where(w == 0, 0.001, w)


def assert_phase(ours, ref):
    diff = (ours - ref + 180) % 360 - 180
    # Phases within ±1e-4 degrees are shown as 0.
    assert np.all(np.abs(diff) <= 1e-6 * np.abs(ref) + 1.0001e-4), np.max(np.abs(diff))


def analog_delay(num, den, w):
    s = 1j * w
    n, d = np.polynomial.Polynomial(num), np.polynomial.Polynomial(den)
    return -(np.real(n.deriv()(s) / n(s)) - np.real(d.deriv()(s) / d(s)))


def lists(num, den):
    return ["--num", ",".join(map(repr, num)), "--den", ",".join(map(repr, den))]


@pytest.mark.parametrize("num,den,low,high,step", ANALOG)
def test_analog_coefficients_match_freqs(run_program, num, den, low, high, step):
    args = lists(num, den) + ["--from", str(low), "--to", str(high)]
    if step:
        args += ["--step", str(step)]
    rows = table(run_program, args)
    w = grid(low, high, step)
    assert len(rows) == len(w)
    _, h = signal.freqs(num[::-1], den[::-1], worN=w)
    np.testing.assert_allclose(rows[:, 1], np.abs(h), rtol=1e-6)
    np.testing.assert_allclose(rows[:, 2], 20 * np.log10(np.abs(h)), rtol=1e-6, atol=1e-6)
    assert_phase(rows[:, 3], np.degrees(np.angle(h)))
    np.testing.assert_allclose(rows[:, 4], analog_delay(num, den, w) * 1e6, rtol=1e-6, atol=1e-3)


@pytest.mark.parametrize("num,den,fs,low,high", DIGITAL)
def test_digital_coefficients_match_freqz(run_program, num, den, fs, low, high):
    rows = table(run_program, lists(num, den) + ["--fs", str(fs), "--from", str(low), "--to", str(high)])
    w = grid(low, high, 0)
    _, h = signal.freqz(num, den, worN=w / fs)
    np.testing.assert_allclose(rows[:, 1], np.abs(h), rtol=1e-6)
    assert_phase(rows[:, 3], np.degrees(np.angle(h)))
    # Beside a zero on the unit circle the group delay is singular (scipy warns and its value
    # there is arbitrary): such points are left out of the delay comparison.
    _, n = signal.freqz(num, [1], worN=w / fs)
    regular = np.abs(n) > 1e-6 * np.sum(np.abs(num))
    with np.errstate(all="ignore"):
        _, gd = signal.group_delay((num, den), w=w[regular] / fs)
    np.testing.assert_allclose(rows[regular, 4], gd / fs * 1e6, rtol=1e-6, atol=1e-3)


def write_tfl(path, lines):
    path.write_text("\n".join(str(x) for x in lines) + "\n")


def test_pole_zero_file_with_negative_gain_matches_zpk(run_program, tmp_path):
    # H(s) = -3 (s + 2)/((s + 1)(s^2 + s + 4)) stored normalised to Ωn = 2.
    wn = 2.0
    zeros = [-2 / wn]
    poles = [-1 / wn, complex(-0.5, math.sqrt(15) / 2) / wn, complex(-0.5, -math.sqrt(15) / 2) / wn]
    gain = -3 / wn ** 2
    tfl = tmp_path / "neg.TFL"
    lines = [0, gain, 1, 3, 2, 1, 4, 5, 2, 1, "NOTEOF", wn]
    for r in zeros + poles:
        lines += [complex(r).real, complex(r).imag]
    lines += [1, 0, 0]
    write_tfl(tfl, lines)
    rows = table(run_program, [str(tfl), "--from", "0", "--to", "2"])
    w = grid(0, 2, 0)
    _, h = signal.freqs_zpk([-2], [-1, complex(-0.5, math.sqrt(15) / 2), complex(-0.5, -math.sqrt(15) / 2)], -3, worN=w)
    np.testing.assert_allclose(rows[:, 1], np.abs(h), rtol=1e-6)
    assert_phase(rows[:, 3], np.degrees(np.angle(h)))


def test_cascade_of_two_files_is_the_product(run_program, tmp_path):
    first, second = tmp_path / "a.TFL", tmp_path / "b.TFL"
    write_tfl(first, [0, 1, 0, 1, 1, 1, 1, "ENDOFFILE"])
    write_tfl(second, [0, 1, 1, 2, 0, 1, 1, 0.5, 1, "ENDOFFILE"])
    rows = table(run_program, [str(first), "--cascade", str(second), "--from", "0", "--to", "1"])
    w = grid(0, 1, 0)
    _, h = signal.freqs(np.polymul([1], [1, 0]), np.polymul([1, 1], [1, 0.5, 1]), worN=w)
    np.testing.assert_allclose(rows[:, 1], np.abs(h), rtol=1e-6)
    assert_phase(rows[:, 3], np.degrees(np.angle(h)))


def test_cascading_digital_after_analog_is_refused(run_program, tmp_path):
    digital = tmp_path / "d.TFL"
    write_tfl(digital, [1, 1, 0, 1, 1, 1, -0.5, "ENDOFFILE"])
    result = run_program("quarnel-cli", ["bode", "--num", "1", "--den", "1,1", "--fs", "1000",
                                         "--from", "0", "--to", "100"])
    assert result.returncode == 0
    analog = tmp_path / "a.TFL"
    write_tfl(analog, [0, 1, 0, 1, 1, 1, 1, "ENDOFFILE"])
    result = run_program("quarnel-cli", ["bode", str(analog), "--cascade", str(digital), "--fs", "1000",
                                         "--from", "0", "--to", "100"])
    assert result.returncode == 2
    assert result.stderr == "Cannot Mix Analog and Digital Filters in a Cascade\n"
