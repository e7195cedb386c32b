"""Group-delay equalizers checked with scipy.

quarnel-cli designs a fifth-order Butterworth active lowpass at 1 kHz with and without
--equalize M and saves both as transfer-function files (pole-zero form, 15 significant
digits). scipy.signal.freqs evaluates each from its zeros, poles and gain alone; the group
delay is the derivative of the unwrapped phase on a grid of 4001 points over the passband
(central differences, far finer than the design's own 101-point grid, so the ripple seen here
may exceed the design's by the delay's variation between its grid points: 2 % is allowed).
The equalized delay's peak-to-peak variation over the passband must equal the ripple the
report states, and lie far below the filter's own variation.
"""
import math
import pathlib
import re

import numpy as np
import pytest
from scipy import signal

from conftest import program

CASE = "active_lowpass_butterworth_mfb"


def read_tfl(path):
    values = [line.strip() for line in path.read_text().splitlines()]
    gain = float(values[1])
    n, d = int(float(values[2])), int(float(values[3]))
    pos = 4 + (n + 1) + (d + 1)
    assert values[pos] == "NOTEOF"
    omega_n = float(values[pos + 1])
    pos += 2
    nums = [float(v) for v in values[pos:pos + 2 * (n + d)]]
    zeros = [complex(nums[2 * k], nums[2 * k + 1]) * omega_n for k in range(n)]
    poles = [complex(nums[2 * (n + k)], nums[2 * (n + k) + 1]) * omega_n for k in range(d)]
    f1 = float(values[pos + 2 * (n + d)])
    return zeros, poles, gain, f1


def passband_delay(zeros, poles, f1):
    w = np.linspace(0, 2 * math.pi * f1, 4001)
    b, a = signal.zpk2tf(zeros, poles, 1.0)
    _, h = signal.freqs(np.real(b), np.real(a), worN=w)
    phase = np.unwrap(np.angle(h))
    return -np.gradient(phase, w)


@pytest.mark.parametrize("order", [1, 2])
def test_equalized_delay_is_equiripple_with_the_reported_ripple(tmp_path, run_program, order):
    program("quarnel-cli")
    par = pathlib.Path(__file__).resolve().parents[1] / "cli" / "golden" / "cases" / CASE / "design.par"
    plain = run_program("quarnel-cli", ["design", str(par), "--workdir", str(tmp_path / "a"),
                                        "--save", "F"])
    assert plain.returncode == 0, plain.stderr
    run = run_program("quarnel-cli", ["design", str(par), "--workdir", str(tmp_path / "b"),
                                      "--save", "EQ", "--equalize", str(order)])
    assert run.returncode == 0, run.stderr
    ripple = float(re.search(r"DELAY RIPPLE PEAK TO PEAK \(uS\)\s+(\S+)", run.stdout).group(1)) * 1e-6

    zf, pf, _, f1 = read_tfl(tmp_path / "a" / "files" / "F.TFL")
    ze, pe, _, _ = read_tfl(tmp_path / "b" / "files" / "EQ.TFL")
    assert len(pe) == len(pf) + order and len(ze) == len(zf) + order
    filter_delay = passband_delay(zf, pf, f1)
    total = passband_delay(ze, pe, f1)
    spread = total.max() - total.min()
    assert abs(spread - ripple) <= 0.02 * ripple, f"delay spreads {spread:.3e} s, report says {ripple:.3e} s"
    assert spread < 0.4 * (filter_delay.max() - filter_delay.min())
