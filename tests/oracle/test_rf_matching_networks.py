"""Resistor pads and LC matches checked as circuits.

quarnel-cli designs the Pi and T pads and the two L-section matches; here each designed
network is analysed independently with complex ABCD (chain) matrices: the pad must present
Rin at its input when Rout terminates it (and Rout at its output when Rin drives it) and lose
the stated power, and each L-section must present the source resistance at the frequency.
The values are read back as printed (seven significant digits), which bounds the tolerances.
"""
import math
import random

import numpy as np
import pytest


def series(z):
    return np.array([[1, z], [0, 1]], dtype=complex)


def shunt(z):
    return np.array([[1, 0], [1 / z, 1]], dtype=complex)


def chain(*matrices):
    m = np.eye(2, dtype=complex)
    for x in matrices:
        m = m @ x
    return m


def input_impedance(m, load):
    (a, b), (c, d) = m
    return (a * load + b) / (c * load + d)


def output_impedance(m, source):
    (a, b), (c, d) = m
    return (d * source + b) / (c * source + a)


def power_loss_db(m, load):
    """Power into the network over power into the load, in dB."""
    (a, b), (c, d) = m
    v2, i2 = 1.0, 1.0 / load
    v1, i1 = a * v2 + b * i2, c * v2 + d * i2
    return 10 * math.log10((v1 * np.conj(i1)).real / (v2 * np.conj(i2)).real)


def values(run_program, args):
    run = run_program("quarnel-cli", args)
    assert run.returncode == 0, run.stderr
    result = {}
    for line in run.stdout.splitlines():
        name, text = line.split(" = ")
        result[name] = float(text.split()[0])
    return result


def pad_cases():
    rng = random.Random(20)
    cases = [(75, 50, 1), (50, 75, 10), (50, 50, 6), (600, 50, 30), (50, 1000, 0.5)]
    for _ in range(20):
        cases.append((round(10 ** rng.uniform(0, 4), 3), round(10 ** rng.uniform(0, 4), 3),
                      round(rng.uniform(0, 60), 2)))
    return cases


@pytest.mark.parametrize("rin,rout,loss", pad_cases())
def test_pads_match_both_sides_and_lose_what_they_state(run_program, rin, rout, loss):
    v = values(run_program, ["pad", "--rin", str(rin), "--rout", str(rout), "--loss", str(loss)])
    exact_min = 20 * math.log10(math.sqrt(max(rin, rout) / min(rin, rout))
                                + math.sqrt(max(rin, rout) / min(rin, rout) - 1))
    # The minimum loss uses 10/2.302 dB per neper: 0.03 % above 10/ln 10.
    assert v["Minimum Possible Loss"] == pytest.approx(exact_min, rel=4e-4, abs=1e-6)
    assert v["Actual Loss"] == pytest.approx(max(abs(loss), v["Minimum Possible Loss"]), rel=1e-6)
    pi = chain(shunt(v["Pi R1"]), series(v["Pi R2"]), shunt(v["Pi R3"]))
    tee = chain(series(v["T R1"]), shunt(v["T R2"]), series(v["T R3"]))
    for name, m in (("Pi", pi), ("T", tee)):
        # At the minimum loss a pad turns into an L pad: one arm all but open or shorted, where
        # the seven printed digits of the other arms weigh most.
        tolerance = 1e-4 if v["Actual Loss"] - v["Minimum Possible Loss"] < 1e-3 else 2e-5
        assert input_impedance(m, rout).real == pytest.approx(rin, rel=tolerance), name
        assert output_impedance(m, rin).real == pytest.approx(rout, rel=tolerance), name
        assert power_loss_db(m, rout) == pytest.approx(v["Actual Loss"], rel=tolerance, abs=1e-4), name
        for arm in ("R1", "R2", "R3"):
            assert v[f"{name} {arm}"] > 0


def match_cases():
    rng = random.Random(9)
    cases = [(50, 200, 1e6), (300, 75, 14.2e6), (50, 50.5, 1e3)]
    for _ in range(20):
        cases.append((round(10 ** rng.uniform(0, 3.5), 3), round(10 ** rng.uniform(0, 3.5), 3),
                      round(10 ** rng.uniform(2, 9), 1)))
    # Equal resistances need no network.
    return [case for case in cases if case[0] != case[1]]


@pytest.mark.parametrize("r1,r2,f", match_cases())
def test_l_sections_present_the_source_resistance(run_program, r1, r2, f):
    v = values(run_program, ["lcmatch", "--r1", str(r1), "--r2", str(r2), "--f", str(f)])
    w = 2 * math.pi * f

    def inductor(nh):
        return 1j * w * nh * 1e-9

    def capacitor(pf):
        return 1 / (1j * w * pf * 1e-12)

    q2 = max(r1, r2) / min(r1, r2) - 1
    assert v["Shunt XL"] == pytest.approx(max(r1, r2) / math.sqrt(q2), rel=1e-6)
    assert v["Series XC"] == pytest.approx(min(r1, r2) * math.sqrt(q2), rel=1e-6)
    for shunt_z, series_z in ((inductor(v["Shunt L"]), capacitor(v["Series C"])),
                              (capacitor(v["Shunt C"]), inductor(v["Series L"]))):
        # The shunt element sits across the larger resistance.
        if r1 > r2:
            m = chain(shunt(shunt_z), series(series_z))
        else:
            m = chain(series(series_z), shunt(shunt_z))
        z = input_impedance(m, r2)
        # 2π is taken as 6.28318 and the values carry seven digits: both detune the
        # reactances by about 10^-6, which the section's Q² magnifies into a reflection.
        assert abs((z - r1) / (z + r1)) < (1 + q2) * 2e-6
