"""Phase-locked loop responses against scipy.signal.

For each of the six loop filters and a grid of component values, the loop filter F(s) = a/b is
built here from its circuit (impedance algebra in numpy, not the tool's table), the closed-loop
functions from the loop equations, and compared with `quarnel-cli pll --response`:

- the 101-point frequency table (printed to 15 digits) against scipy.signal.freqs of the same
  polynomials, 1e-6 relative; the table's frequency axis is in Hz with ω = 6.28318·f, and a
  zero-frequency point of a function with a zero or pole at the origin is taken at ω = 6.28318·fh/1000;
- the step response table (single precision, seven digits) against scipy.signal.step, 1e-6 of
  the response's peak plus the printed rounding;
- the phase margin and its crossover against a root search of |G(jω)| = 1 on the open loop's
  freqs, and the gain margin against the −180° crossing, 0.01° and 0.01 dB (the tool's dB being
  20/2.302 per neper).
"""
import re

import numpy as np
import pytest
from scipy import optimize, signal

TWO_PI = 6.28318  # the tool's frequency axis: ω = 6.28318·f


def poly(*c):
    """numpy poly1d from coefficients by ascending power."""
    return np.poly1d(list(c)[::-1])


S = poly(0, 1)


def filter_ab(name, r1, r2, r3, r4, c1, c2, c3):
    """F = a/b from each circuit's impedances (voltage transfer or -Zf/Zin up to sign)."""
    if name == "Passive Filter 1":  # R1 series, shunt R2 + 1/(sC1)
        return poly(1, r2 * c1), poly(1, (r1 + r2) * c1)
    if name == "Active Filter 1":  # Zf/Zin = (R2 + 1/(sC1))/R1
        return poly(1, r2 * c1), poly(0, r1 * c1)
    if name == "Passive Filter 2":
        # Charge-pump current into C1 || (R1 + 1/sC2) || (R2 + 1/sC3), output across C3:
        # F = Z/(1 + sR2C3) with 1/Z = sC1 + sC2/(1 + sR1C2) + sC3/(1 + sR2C3).
        z2n, z2d = poly(1, r1 * c2), poly(0, c2)          # R1 + 1/sC2 = z2n/z2d
        z3n, z3d = poly(1, r2 * c3), poly(0, c3)
        y_num = poly(0, c1) * z2n * z3n + z2d * z3n + z3d * z2n  # 1/Z over z2n·z3n
        return z2n, y_num
    if name == "Active Filter 2":
        # Input R1 then shunt C1 to ground then R2 (T network): transimpedance
        # Zt = R1 + R2 + sC1R1R2; feedback R3 + 1/(sC2): F = Zf/Zt.
        return poly(1, r3 * c2), poly(0, c2) * poly(r1 + r2, c1 * r1 * r2)
    if name == "Active Filter 3":
        a, b = filter_ab("Active Filter 2", r1, r2, r3, r4, c1, c2, c3)
        return a, b * poly(1, r4 * c3)
    if name == "Active Filter 4":
        # Zin = R1; Zf = (R2 || 1/sC1) + 1/sC2 = (1 + sR2(C1 + C2))/(sC2(1 + sR2C1)), then an
        # R3-C3 lowpass.
        zf_n = poly(1, r2 * (c1 + c2))
        zf_d = poly(0, c2) * poly(1, r2 * c1)
        return zf_n, zf_d * poly(r1) * poly(1, r3 * c3)
    raise ValueError(name)


FILTERS = ["Passive Filter 1", "Passive Filter 2", "Active Filter 1", "Active Filter 2",
           "Active Filter 3", "Active Filter 4"]

# (filter index, kd, kvco, n, r1, r2, r3, r4, c1, c2, c3)
GRID = [
    (0, 1, 1e6, 100, 2.0e5, 2.2e4, 0, 0, 1e-8, 0, 0),
    (0, 0.5, 2e7, 1000, 5.0e4, 4.7e3, 0, 0, 4.7e-8, 0, 0),
    (1, 5e-4, 6.3e7, 1000, 2.2e3, 1.0e3, 0, 0, 1e-9, 1e-8, 1e-10),
    (1, 1e-3, 1.5e6, 200, 4.7e3, 2.2e3, 0, 0, 2.2e-9, 2.2e-8, 4.7e-10),
    (2, 1, 1e6, 100, 25330, 22505, 0, 0, 1e-8, 0, 0),
    (2, 0.2, 3e6, 40, 1.0e4, 6.8e3, 0, 0, 1e-7, 0, 0),
    (3, 1, 1e6, 100, 1.2e4, 1.2e4, 2.2e4, 0, 1e-9, 1e-8, 0),
    (4, 1, 1e6, 100, 1.2e4, 1.2e4, 2.2e4, 1e3, 1e-9, 1e-8, 1e-9),
    (5, 1, 1e6, 100, 2.5e4, 2.2e4, 1e3, 0, 1e-9, 1e-8, 1e-9),
    (5, 0.3, 5e6, 64, 1.0e4, 3.3e4, 470, 0, 2.2e-10, 4.7e-9, 4.7e-10),
]

GROUPS = ["Vo/Vr", "V1/Vr", "V2/Vm", "V3/Vm", "Vo/Vm", "V2/Vr"]


def closed_loop(group, a, b, kd, kvco, n):
    k = kd * kvco
    delta = k * a + n * S * b
    num = {
        "Vo/Vr": n * k * a,
        "V1/Vr": n * kd * S * b,
        "V2/Vm": -k * a,
        "V3/Vm": n * S * b,
        "Vo/Vm": n * kvco * b,
        "V2/Vr": n * kd * S * a,
    }[group]
    return num, delta


def write_par(path, case):
    f, kd, kvco, n, r1, r2, r3, r4, c1, c2, c3 = case
    lines = ["100000", "1", repr(n), repr(kd), repr(kvco), repr(r1), repr(r2), repr(r3), repr(r4),
             repr(c1), repr(c2), repr(c3), "", "", "", "", ""]
    lines += ["True" if i == f else "False" for i in range(6)]
    path.write_text("\n".join(lines) + "\n")


def run(run_program, tmp_path, case, group):
    par = tmp_path / "loop.pll"
    write_par(par, case)
    result = run_program("quarnel-cli", ["pll", str(par), "--response", group])
    assert result.returncode == 0, result.stderr
    return result.stdout.splitlines()


def frequency_table(lines, group):
    i = lines.index(f"== Frequency Response of {group} ==")
    rows = []
    for line in lines[i + 2:]:
        if line.startswith("The loop is unstable"):
            continue
        parts = line.split()
        if len(parts) != 3:
            break
        rows.append(list(map(float, parts)))
    return np.array(rows)


def step_table(lines):
    i = lines.index("Time       Step Response")
    return np.array([list(map(float, l.split())) for l in lines[i + 1:i + 101]])


def case_id(case):
    return f"{FILTERS[case[0]].replace(' ', '')}-n{case[3]}-r1_{case[4]:g}"


@pytest.mark.parametrize("case", GRID, ids=case_id)
@pytest.mark.parametrize("group", GROUPS)
def test_frequency_and_step_response_match_scipy(run_program, tmp_path, case, group):
    f, kd, kvco, n, r1, r2, r3, r4, c1, c2, c3 = case
    lines = run(run_program, tmp_path, case, group)
    a, b = filter_ab(FILTERS[f], r1, r2, r3, r4, c1, c2, c3)
    num, den = closed_loop(group, a, b, kd, kvco, n)

    table = frequency_table(lines, group)
    assert table.shape == (101, 3)
    fh = table[-1, 0]
    w = TWO_PI * table[:, 0]
    if w[0] == 0 and (abs(num.coeffs[-1]) == 0 or abs(den.coeffs[-1]) == 0):
        w[0] = TWO_PI * fh / 1000
    w_eval = np.where(w == 0, 1e-300, w)
    _, h = signal.freqs(num.coeffs, den.coeffs, worN=w_eval)
    if w[0] == 0:
        h[0] = num.coeffs[-1] / den.coeffs[-1]
    np.testing.assert_allclose(table[:, 1], np.abs(h), rtol=1e-6)
    phase_diff = (table[:, 2] - np.degrees(np.angle(h)) + 180) % 360 - 180
    # The tool measures angles with 57.2958279 degrees per radian (1e-6 relative): at most
    # 2e-4 degrees at a half turn.
    assert np.max(np.abs(phase_diff)) < 2e-4

    t_step = step_table(lines)
    t = t_step[:, 0]
    _, y = signal.step((num.coeffs, den.coeffs), T=t)
    peak = np.max(np.abs(y))
    np.testing.assert_allclose(t_step[:, 1], y, rtol=1e-6, atol=1e-6 * peak + 1e-7 * np.abs(y).max())


def margins(lines):
    pm = re.search(r"^Phase Margin\s+(\S+) degrees at (\S+) Hz", "\n".join(lines), re.M)
    gm = re.search(r"^Gain Margin\s+(.*)$", "\n".join(lines), re.M)
    return (float(pm.group(1)), float(pm.group(2))), gm.group(1)


@pytest.mark.parametrize("case", GRID, ids=case_id)
def test_margins_match_a_search_on_the_open_loop(run_program, tmp_path, case):
    f, kd, kvco, n, r1, r2, r3, r4, c1, c2, c3 = case
    lines = run(run_program, tmp_path, case, "Vo/Vr")
    (pm, f_pm), gm_text = margins(lines)
    a, b = filter_ab(FILTERS[f], r1, r2, r3, r4, c1, c2, c3)
    # G(s) = Kd·Kvco·a / (N·s·b)
    g_num, g_den = kd * kvco * a, n * S * b

    def g(w):
        return signal.freqs(g_num.coeffs, g_den.coeffs, worN=[w])[1][0]

    # Unity gain: |G| falls through 1 once; bracket on a log grid.
    ws = np.logspace(-3, 12, 3000)
    mags = np.abs(signal.freqs(g_num.coeffs, g_den.coeffs, worN=ws)[1])
    i = np.nonzero((mags[:-1] > 1) & (mags[1:] <= 1))[0][0]
    wc = optimize.brentq(lambda w: abs(g(w)) - 1, ws[i], ws[i + 1], xtol=1e-14 * ws[i], rtol=1e-14)
    expected_pm = 180 + np.degrees(np.angle(g(wc)))
    expected_pm = (expected_pm + 180) % 360 - 180
    assert abs(pm - expected_pm) < 0.01
    assert abs(TWO_PI * f_pm - wc) < 1e-5 * wc

    # Gain margin: the open-loop phase (unwrapped) crosses −180°.
    phase = np.unwrap(np.angle(signal.freqs(g_num.coeffs, g_den.coeffs, worN=ws)[1]))
    below = np.nonzero(phase < -np.pi)[0]
    if below.size == 0 or phase[below[0] - 1] < -np.pi:
        assert gm_text == "Phase never reaches -180 degrees"
        return
    j = below[0]
    w180 = optimize.brentq(lambda w: np.unwrap([phase[j - 1], np.angle(g(w))])[1] + np.pi,
                           ws[j - 1], ws[j], xtol=1e-14 * ws[j], rtol=1e-14)
    # The tool writes dB with 20/2.302 per neper in place of 20/ln 10 (2.5e-4 relative).
    expected_gm = -20 / 2.302 * np.log(abs(g(w180)))
    m = re.match(r"(\S+) dB at (\S+) Hz", gm_text)
    assert m, gm_text
    assert abs(float(m.group(1)) - expected_gm) < 0.01
    assert abs(TWO_PI * float(m.group(2)) - w180) < 1e-5 * w180
