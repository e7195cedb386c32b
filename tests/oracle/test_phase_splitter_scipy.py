"""90 degree phase splitters checked with scipy.

quarnel-cli phasesplit designs the two all-pass networks and writes them as transfer-function
files (default1.net: A, default2.net: B; coefficient lists in s normalised to the centre
frequency F). scipy.signal.freqs evaluates each network from those coefficients alone, at
2000 frequencies spaced logarithmically over F1..F2 (s = j 2 pi f / F); the phase difference
A - B must stay within 90 degrees plus or minus the tolerance the design reports (its last
"TOL=" line), and, the error being equiripple, reach that tolerance somewhere in the band.
The reported tolerance is the error at the band edge, so both bounds are tight: the check
allows 1E-4 relative, room for the nome series (cut off at ten parts per million), for the
coefficients' 2 pi written as 6.28318 while scipy evaluates at the exact 2 pi f / F, and for
the finite frequency grid.
"""
import math
import re

import numpy as np
import pytest
from scipy import signal

from conftest import program

# (F1, F2, option, value)
CASES = [
    (300.0, 3000.0, "--poles", "6"),
    (300.0, 3000.0, "--poles", "5"),
    (100.0, 10000.0, "--poles", "12"),
    (50.0, 5000.0, "--error", "0.5"),
    (1000.0, 1500.0, "--poles", "2"),
    (20.0, 20000.0, "--rejection", "40"),
    (200.0, 4000.0, "--error", "0.01"),
]


def read_network(path):
    values = [line.strip() for line in path.read_text().splitlines()]
    n, d = int(float(values[2])), int(float(values[3]))
    num = [float(v) for v in values[4:5 + n]]
    den = [float(v) for v in values[5 + n:6 + n + d]]
    # scipy takes the highest power first.
    return num[::-1], den[::-1]


@pytest.mark.parametrize("case", CASES, ids=[f"{c[0]:g}-{c[1]:g}{c[2]}{c[3]}" for c in CASES])
def test_phase_difference_stays_within_the_reported_tolerance(tmp_path, run_program, case):
    program("quarnel-cli")
    f1, f2, option, value = case
    work = tmp_path / "work"
    result = run_program("quarnel-cli", ["phasesplit", "--f1", str(f1), "--f2", str(f2), option,
                                         value, "--workdir", str(work)])
    assert result.returncode == 0, result.stderr
    tolerance = float(re.findall(r"TOL=\s*(\S+)", result.stdout)[-1])
    centre = math.sqrt(f1 * f2)
    freqs = np.geomspace(f1, f2, 2000)
    w = 2 * np.pi * freqs / centre
    phases = []
    for name in ("default1.net", "default2.net"):
        b, a = read_network(work / name)
        _, h = signal.freqs(b, a, worN=w)
        assert np.allclose(np.abs(h), 1.0, atol=1e-9), f"{name} is not all-pass"
        phases.append(np.unwrap(np.angle(h)))
    difference = np.degrees(phases[0] - phases[1])
    difference = (difference + 180.0) % 360.0 - 180.0
    error = np.abs(np.abs(difference) - 90.0)
    assert error.max() <= tolerance * 1.0001, (
        f"phase difference departs {error.max():.5f} degrees from 90, tolerance {tolerance}")
    assert error.max() >= 0.9999 * tolerance, (
        f"largest error {error.max():.7f} degrees is below the reported {tolerance}")
