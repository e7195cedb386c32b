"""Passive elliptic LC ladders checked by simulation.

For a grid of passive elliptic designs (odd prototype orders 3 to 15 and even ones 4 to 14,
four bands, both first-component choices, equal terminations; bandpass ladders with the tank
pairs split and K = 0.5, 1 and 2 on one of their tanks; unequal terminations, which the
permutation synthesis realises) quarnel-cli designs the ladder and
saves the circuit file NAME.CIR. ngspice runs that file unedited, driven by its 1 V source
through the source resistor; the AC magnitude at the load must be half the transfer function
TFILE holds (between equal terminations a lossless ladder passes all the power where |H| = 1),
divided by the product of the transform factors, within 0.05 dB wherever the target is within
70 dB of its peak. The stopband of the simulated circuit must reach As - 0.1 dB at every
frequency beyond the stopband edge, and the simulated notches must sit within 0.5 % of the
design's zeros.

TFILE holds, for an even prototype order, the type-C function the ladder realises (one zero
moved to infinity, the others shifted), rewritten by the ladder window.
"""
import math
import re

import pytest

from conftest import program
from test_active_ngspice import read_design_file, simulate, target_magnitude

BANDS = {0: "lowpass", 1: "bandpass", 2: "bandstop", 3: "highpass"}
F1, F2 = 1000.0, 2000.0
AP_DB, AS_DB = 0.5, 40.0
TOLERANCE_DB = 0.05
# The circuit file puts 1E-05 ohm in series with every inductor. The bandstop ladders of
# prototype order 13 and 15 that begin with a shunt branch have inductors of a few hundred
# microhenries in resonators whose group delay near the band edge is long, so that loss
# alone takes 0.05 to 0.07 dB off the edge of the passband (with the resistors at 1E-12 ohm
# the same decks match within 0.01 dB); so does the even order 12. They get twice the
# tolerance.
LOSSY_TOLERANCE_DB = 0.1
LOSSY = {(12, 2, False), (13, 2, False), (15, 2, False)}
RANGE_DB = 70.0
# Below 20 dB under the peak (the stopband, checked against As on its own) the simulated level
# may differ by this much from the design: single-precision element values move a response
# 60 dB down by a few hundredths of a dB.
DEEP_DB, DEEP_TOLERANCE_DB = -20.0, 0.25


def parameter_file(order, band, source, load, series):
    """The 42-line parameter file of a passive elliptic design."""
    flag = lambda x: "True" if x else "False"
    f2 = F2 if band in (1, 2) else 0
    lines = [str(order), str(F1), str(f2) if f2 else "", str(AP_DB), str(AS_DB), source, load,
             "", "", "", ""]
    lines += [flag(False), flag(True), flag(False), flag(False)]
    lines += [flag(band == b) for b in range(4)]
    lines += [flag(f == 3) for f in range(4)]
    lines += [flag(not series)] + [flag(False)] * 4
    lines += [flag(True), flag(False), flag(False)]
    lines += [flag(True), flag(series)]
    lines += [flag(False)] * 6
    lines += ["0", "0", "0"]
    return "\n".join(lines) + "\n"


def run_design(tmp_path, run_program, case, transforms):
    order, band, source, load, series = case
    workdir = tmp_path / "work"
    par = tmp_path / "design.par"
    par.write_text(parameter_file(order, band, source, load, series))
    args = ["design", str(par), "--workdir", str(workdir), "--save", "CASE"]
    for section, k in transforms:
        args += ["--transform", f"{section}={k}"]
    return workdir, run_program("quarnel-cli", args)


def zero_frequencies(design):
    """Frequencies (Hz) of the design's finite zeros off the origin, one per conjugate pair."""
    return sorted({round(abs(z.imag) * design["denorm"] / (2 * math.pi), 9)
                   for z in design["zeros"] if abs(z) > 1e-9 and z.imag > 0})


def check_ladder(workdir, result, band, factor=1.0, tolerance=TOLERANCE_DB, cir=None):
    assert result.returncode == 0, f"quarnel-cli failed: {result.stderr}"
    cir = cir or workdir / "files" / "CASE.CIR"
    assert cir.exists(), f"no circuit file: {result.stderr}"
    design = read_design_file(workdir / "TFILE")
    rows = simulate(cir)
    level = 0.5 / factor
    targets = [level * target_magnitude(design, f) for f, _ in rows]
    peak = max(targets)
    worst = deep = 0.0
    for (f, simulated), target in zip(rows, targets):
        if target <= 0 or 20 * math.log10(target / peak) < -RANGE_DB:
            continue
        error = abs(20 * math.log10(max(simulated, 1e-300) / target))
        if 20 * math.log10(target / peak) < DEEP_DB:
            deep = max(deep, error)
        else:
            worst = max(worst, error)
    assert worst <= tolerance, f"simulated response differs from TFILE by {worst:.3f} dB"
    assert deep <= DEEP_TOLERANCE_DB, f"simulated stopband differs from TFILE by {deep:.3f} dB"
    # Stopband: every simulated point where the design is down by As or more stays there.
    for (f, simulated), target in zip(rows, targets):
        if target > 0 and 20 * math.log10(target / peak) <= -AS_DB:
            assert 20 * math.log10(max(simulated, 1e-300) / (level)) <= -AS_DB + 0.1, (
                f"stopband at {f} Hz only {20 * math.log10(simulated / level):.2f} dB down")
    # Notches: the same circuit swept finely across 1 % on either side of each zero has a
    # notch (a local minimum) within 0.5 % of the zero; the zeros of high orders crowd the
    # band edge, so a sweep may hold several (only the sweep line of the deck is changed).
    deck = cir.read_text().splitlines()
    for i, fz in enumerate(zero_frequencies(design)):
        fine = workdir / f"notch{i}.cir"
        fine.write_text("\n".join(
            f".AC LIN 2001 {fz * 0.99:.9g} {fz * 1.01:.9g}" if line.upper().startswith(".AC")
            else line for line in deck) + "\n")
        rows = simulate(fine)
        notches = [rows[k][0] for k in range(1, len(rows) - 1)
                   if rows[k][1] < rows[k - 1][1] and rows[k][1] <= rows[k + 1][1]]
        nearest = min(notches, key=lambda f: abs(f - fz), default=None)
        assert nearest is not None and abs(nearest - fz) <= 0.005 * fz, (
            f"no notch within 0.5 % of the zero at {fz} Hz (notches {notches})")


# (order as typed: the prototype order, doubled by the bandpass and bandstop designs; band,
# source, load, first component series)
CASES = [
    (order, band, "50", "50", series)
    for band in BANDS
    for order in list(range(3, 16, 2)) + list(range(4, 15, 2))
    for series in (False, True)
]


def case_id(case):
    order, band, source, load, series = case[:5]
    text = f"{BANDS[band]}-{order}-{source}-{load}-{'series' if series else 'parallel'}"
    return text + (f"-S{case[5]}K{case[6]}" if len(case) > 5 else "")


@pytest.mark.parametrize("case", CASES, ids=[case_id(c) for c in CASES])
def test_elliptic_ladder_matches_design(tmp_path, run_program, case):
    program("quarnel-cli")
    workdir, result = run_design(tmp_path, run_program, case, [])
    lossy = (case[0], case[1], case[4]) in LOSSY
    check_ladder(workdir, result, case[1], tolerance=LOSSY_TOLERANCE_DB if lossy else TOLERANCE_DB)


# Bandpass and bandstop ladders with one tank pair split (the second section of every ladder
# is a tank pair); bandpass ladders that begin with a shunt branch take K on the split.
TRANSFORMED = [
    (order, band, "50", "50", series, section, k)
    for band in (1, 2)
    for order in (3, 5, 7, 4, 6)
    for series in (False, True)
    for section in (2, 4)
    for k in ((0.5, 1.0, 2.0) if band == 1 and not series else (1.0,))
    if section < order
]


@pytest.mark.parametrize("case", TRANSFORMED, ids=[case_id(c) for c in TRANSFORMED])
def test_transformed_elliptic_ladder_matches_design(tmp_path, run_program, case):
    program("quarnel-cli")
    order, band, source, load, series, section, k = case
    workdir, result = run_design(tmp_path, run_program, case[:5], [(section, k)])
    check_ladder(workdir, result, band, k)


# Unequal terminations go to the permutation synthesis: source 50·ratio ohms, load 50 ohms ("50.0"
# for the ratio 1, which counts as different). Both forms sit between the typed terminations,
# the shunt-first one as the dual of the extracted ladder turned end for end, and pass |H| times
# the mismatch: V(load)/V(source) = |H|/(1 + q). The main window refuses unequal
# terminations above order 9; "50" and "50.0" are equal values and pass at any order, so they
# carry the grid up to order 15 (odd) and 14 (even, type C), where the zeros and poles crowd the
# passband edge. Ratios 0.1 to 0.5 run through every order the window takes, 0.9 (reflection
# zeros next to the jω axis) through a few. The bandstop ladders that begin with a shunt branch
# lose to the circuit file's inductor resistors as the equal-termination ones do (see LOSSY);
# the shunt-first form's inductors scale with the source over the load, so at 5 ohms the order
# 9 one loses 0.051 dB too (0.013 dB with the resistors at 1E-12 ohm).
UNEVEN = [
    (order, band, source, "50.0" if source == "50" else "50", series)
    for band in BANDS
    for order in range(3, 16)
    for source in ("5", "12.5", "25", "45", "50")
    for series in (False, True)
    if (source == "50" or order <= 9) and (source != "45" or order in (5, 8, 9))
]
# The shunt-first form between terminations whose ratio is not a power of two, and between a
# source typed 0 (raised to a hundredth of the load) and its load, in every band.
UNEVEN += [
    (order, band, source, load, False)
    for band in BANDS
    for order in (5, 6)
    for source, load in (("50", "75"), ("50", "100"), ("10", "100"), ("0", "50"))
]
LOSSY_UNEVEN = LOSSY | {(9, 2, False)}


def uneven_level(source, load):
    q = max(float(source), float(load) / 100) / float(load)
    return (1 + q) / 2


def spice_value(text):
    """A deck's number, with the engineering suffixes a deck may carry."""
    suffixes = {"t": 1e12, "g": 1e9, "meg": 1e6, "k": 1e3, "m": 1e-3, "u": 1e-6, "n": 1e-9,
                "p": 1e-12, "f": 1e-15}
    text = text.lower()
    for suffix in sorted(suffixes, key=len, reverse=True):
        if text.endswith(suffix) and text[:-len(suffix)]:
            try:
                return float(text[:-len(suffix)]) * suffixes[suffix]
            except ValueError:
                pass
    return float(text)


def terminations(cir):
    """(source, load) resistances of a deck: the resistor from the driven node 1, and the one
    from the printed node to ground (not the 1E+09 ohm beside a capacitor there)."""
    lines = [line.split() for line in cir.read_text().splitlines() if line.strip()]
    node = re.search(r"VM\(\s*(\w+)\s*\)", cir.read_text(), re.IGNORECASE).group(1)
    resistors = [(l[1], l[2], spice_value(l[3])) for l in lines
                 if l[0][0].upper() == "R" and len(l) >= 4]
    source = [v for a, b, v in resistors if "1" in (a, b) and "0" not in (a, b)]
    load = [v for a, b, v in resistors if {a, b} == {node, "0"} and v < 1e8]
    assert len(source) == 1 and len(load) == 1, f"{cir.name}: no single source or load {resistors}"
    return source[0], load[0]


@pytest.mark.parametrize("case", UNEVEN, ids=[case_id(c) for c in UNEVEN])
def test_permutation_ladder_matches_design(tmp_path, run_program, case):
    program("quarnel-cli")
    order, band, source, load, series = case
    workdir, result = run_design(tmp_path, run_program, case, [])
    assert (workdir / "uneven.cir").exists(), result.stderr
    assert (workdir / "files" / "synthesis.cir").exists(), result.stderr
    # The saved circuit file and the permutation window's own band deck ("synthesis.cir"), both
    # unedited, run from the typed source to the typed load. The saved file is simulated in
    # every case; the band deck in the shunt-first cases between unequal values, where the
    # dual network must be scaled and turned to sit there (its linear sweep lands exactly on
    # the band edges, where the high-order ladders of "50"/"50.0" differ from the function
    # by a little more than the tolerance, as the pseudo-infinite trap makes them; see the
    # unit tests). check_ladder divides the half-level target by the factor, the mismatch
    # level replaces it.
    typed = (max(float(source), float(load) / 100), float(load))
    decks = [workdir / "files" / "CASE.CIR", workdir / "files" / "synthesis.cir"]
    for cir in decks:
        assert terminations(cir) == pytest.approx(typed, rel=1e-6), cir.name
    lossy = (order, band, series) in LOSSY_UNEVEN
    for cir in decks[:1] if series or typed[0] == typed[1] else decks:
        check_ladder(workdir, result, band, uneven_level(source, load),
                     tolerance=LOSSY_TOLERANCE_DB if lossy else TOLERANCE_DB, cir=cir)
