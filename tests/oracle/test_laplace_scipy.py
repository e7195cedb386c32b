"""Inverse Laplace transform against scipy.signal: the partial fractions against residue()
(repeated roots included), the 101 time samples against impulse() and step() of the same
system.

The report prints single-precision values (seven significant digits); residues are compared
to 1e-5 relative of the largest residue, samples to 1e-6 of the response's peak (plus the
single-precision rounding of each printed sample).
"""
import re

import numpy as np
import pytest
from scipy import signal

CASES = [
    # numerator, denominator (constant term first), time (0: default)
    ([1], [1, 1], 10),
    ([3, 1], [8, 14, 7, 1], 8),                   # (s + 3)/((s + 1)(s + 2)(s + 4))
    ([1, 0, 1], [1, 2, 1], 10),                   # direct term, double root
    ([3, 2], [2, 5, 4, 1], 12),                   # (2s + 3)/((s + 1)²(s + 2))
    ([2, 1], [5, 7, 3, 1], 10),                   # (s + 2)/((s + 1)(s² + 2s + 5))
    ([1], [1, 3, 3, 1], 15),                      # triple real root
    ([1], [1, 3.8637033, 7.4641016, 9.1416202, 7.4641016, 3.8637033, 1], 25),  # Butterworth 6
    ([0, 1], [4, 0.4, 1], 40),                    # lightly damped resonance
    ([1], [25, 20, 14, 4, 1], 8),                 # double complex pair
]


def run(run_program, num, den, time, step=False, expansion=False):
    args = ["laplace", "--num", ",".join(map(repr, num)), "--den", ",".join(map(repr, den))]
    if time:
        args += ["--time", str(time)]
    if step:
        args.append("--step")
    if expansion:
        args.append("--expansion-only")
    result = run_program("quarnel-cli", args)
    assert result.returncode == 0, result.stderr
    return result.stdout.splitlines()


def section(lines, start, stop):
    i = lines.index(start)
    out = []
    for line in lines[i + 1:]:
        if line.startswith(stop):
            break
        out.append(line)
    return out


def samples(lines, heading):
    i = lines.index(heading)
    rows = [list(map(float, l.split())) for l in lines[i + 1:i + 102]]
    return np.array(rows)


def parse_expansion(lines):
    roots = []
    for line in section(lines, "    Real       Imaginary", "THE DENOMINATOR TERMS"):
        re_, im = map(float, line.split())
        roots.append(complex(re_, im))
    residues = section(lines, "THE RESPECTIVE RESIDUES ARE ", "THE ERROR")
    return roots, residues


def expected_residues(num, den):
    r, p, k = signal.residue(num[::-1], den[::-1])
    return r, p, k


@pytest.mark.parametrize("num,den,time", CASES)
def test_impulse_samples_match_scipy(run_program, num, den, time):
    lines = run(run_program, num, den, time)
    table = samples(lines, "TIME IN SECONDS    IMPULSE RESPONSE IN VOLTS")
    t = table[:, 0]
    _, y = signal.impulse((num[::-1], den[::-1]), T=t)
    peak = np.max(np.abs(y))
    np.testing.assert_allclose(table[:, 1], y, rtol=1e-6, atol=1e-6 * peak)


@pytest.mark.parametrize("num,den,time", [c for c in CASES if len(c[0]) < len(c[1])])
def test_step_samples_match_scipy(run_program, num, den, time):
    lines = run(run_program, num, den, time, step=True)
    table = samples(lines, "TIME IN SECONDS    STEP RESPONSE IN VOLTS")
    t = table[:, 0]
    _, y = signal.step((num[::-1], den[::-1]), T=t)
    peak = np.max(np.abs(y))
    np.testing.assert_allclose(table[:, 1], y, rtol=1e-6, atol=1e-6 * peak)


REAL_ROOT_CASES = [
    ([1], [1, 1]),
    ([3, 1], [8, 14, 7, 1]),
    ([3, 2], [2, 5, 4, 1]),
    ([1], [1, 3, 3, 1]),
    ([1, 0, 1], [1, 2, 1]),
]


@pytest.mark.parametrize("num,den", REAL_ROOT_CASES)
def test_real_root_residues_match_residue(run_program, num, den):
    lines = run(run_program, num, den, 0, expansion=True)
    roots, residues = parse_expansion(lines)
    r, p, k = expected_residues(num, den)
    values = [float(v) for v in residues]
    if len(k):
        assert values[0] == pytest.approx(k[0], rel=1e-6)
        values = values[1:]
    # scipy lists a repeated root's terms by ascending power; the report by descending
    # exponent (the term of exponent m first). Group by root and compare as sets of terms.
    ours = {}
    i = 0
    for value in values:
        root = roots[i].real
        ours.setdefault(round(root, 4), []).append(value)
        i += 1
    theirs = {}
    for ri, pi in zip(r, p):
        theirs.setdefault(round(pi.real, 4), []).append(ri.real)
    assert ours.keys() == theirs.keys()
    scale = max(abs(x) for x in r)
    for key in ours:
        np.testing.assert_allclose(sorted(ours[key][::-1]), sorted(theirs[key]), rtol=1e-5,
                                   atol=1e-5 * scale)


@pytest.mark.parametrize("num,den", [([2, 1], [5, 7, 3, 1]), ([0, 1], [4, 0.4, 1])])
def test_complex_pair_residue_matches_residue(run_program, num, den):
    lines = run(run_program, num, den, 0, expansion=True)
    roots, residues = parse_expansion(lines)
    r, p, _ = expected_residues(num, den)
    pattern = re.compile(r"^\s*(\S+)S \+\s*(\S+)$")
    i = 0
    for line in residues:
        m = pattern.match(line)
        if not m:
            # A real root's coefficient.
            want = r[np.argmin(np.abs(p - roots[i]))]
            assert float(line) == pytest.approx(want.real, rel=1e-5)
            i += 1
            continue
        b, c = float(m.group(1)), float(m.group(2))
        pole = complex(roots[i].real, abs(roots[i].imag))
        residue = (b * pole + c) / (2j * pole.imag)
        want = r[np.argmin(np.abs(p - pole))]
        assert abs(residue - want) <= 1e-5 * abs(want)
        i += 2
