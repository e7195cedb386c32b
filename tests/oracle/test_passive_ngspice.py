"""Passive Butterworth and Tchebyscheff LC ladders checked by simulation.

For a grid of passive designs (both families, four bands, orders 1 to 9; equal, unequal,
zero-source and infinite-load terminations; both first-component choices; bandpass designs
with capacitive transforms of K = 0.5 and 2) quarnel-cli designs the ladder and saves the
circuit file NAME.CIR. ngspice runs that file unedited, driven by its 1 V source through the
source resistor; the AC magnitude at the load must equal the transfer function held in TFILE
(gain constant, zeros over poles, normalised to denorm; its passband peak is 1) times the
ladder's fixed passband level, within 0.05 dB wherever the target is within 60 dB of its peak.

The passband level is independent of the synthesis: a lossless two-port between RS and RL
delivers the power fraction K |H|^2 (|H| the normalised response), so
|V(load)/V(source)| = sqrt(K RL / RS) / 2 |H|. K = 4R/(R+1)^2 with R = RL/RS (1, all power,
for equal terminations); an even-order Tchebyscheff ladder is down by its ripple at zero
frequency, so K = 4R/(R+1)^2 * 10^(Ap/10), and where that exceeds 1 the ladder can only be
built for the load RS coth^2(B/2) (B = asinh(1/e)), which it uses with K = 1. A Butterworth
ladder thus sits RL/(RS+RL) below the source, 3.01 dB lower still at its cutoff; a Tchebyscheff
one ripples by Ap below its peak up to its band edge. A capacitive transform of factor K_t
leaves every later element at 1/K_t^2 of its impedance level, so the load voltage is divided
by the product of the transforms' factors.

The circuit file adds 1E-05 ohm in series with each inductor and 1E+10 ohm across each
capacitor, and bandstop shunt arms are joined by a resistor of RL/1000; all of these move the
response by far less than 0.05 dB.
"""
import math

import pytest

from conftest import program
# The design-file reader, the transfer-function magnitude and the ngspice batch run are those
# of the active circuits' check.
from test_active_ngspice import read_design_file, simulate, target_magnitude

FAMILIES = {0: "butterworth", 1: "tchebyscheff"}
BANDS = {0: "lowpass", 1: "bandpass", 2: "bandstop", 3: "highpass"}
F1, F2 = 1000.0, 2000.0
AP_DB, AS_DB = 0.5, 30.0
TOLERANCE_DB = 0.05
RANGE_DB = 60.0
INFINITE = 1e8
NO_TRANSFORM = "No transforms are available for this section."


def parameter_file(order, family, band, source, load, series):
    """The 42-line parameter file of a passive design."""
    flag = lambda x: "True" if x else "False"
    f2 = F2 if band in (1, 2) else 0
    lines = [str(order), str(F1), str(f2) if f2 else "", str(AP_DB), str(AS_DB), source, load,
             "", "", "", ""]
    lines += [flag(False), flag(True), flag(False), flag(False)]
    lines += [flag(band == b) for b in range(4)]
    lines += [flag(family == f) for f in range(4)]
    lines += [flag(not series)] + [flag(False)] * 4
    lines += [flag(True), flag(False), flag(False)]
    lines += [flag(True), flag(series)]
    lines += [flag(False)] * 6
    lines += ["0", "0", "0"]
    return "\n".join(lines) + "\n"


def passband_level(family, order, source, load):
    """|V(load)/V(source)| where the normalised response is 1 (see the module text)."""
    rs = source if source > 0 else 0.1
    rl = load
    r = rl / rs
    k = 4 * r / (r + 1) ** 2
    if family == 1 and order % 2 == 0:
        w = 10 ** (AP_DB / 10)
        k *= w
        if k > 1:
            e = math.sqrt(w - 1)
            b = math.asinh(1 / e)
            coth2 = (1 / math.tanh(b / 2)) ** 2
            rl = rs * coth2 if rl >= rs else rs / coth2
            k = 1.0
    return math.sqrt(k * rl / rs) / 2


def worst_deviation_db(design, level, rows):
    """Largest |simulated - level * target| in dB over the rows within RANGE_DB of the peak."""
    targets = [level * target_magnitude(design, f) for f, _ in rows]
    peak = max(targets)
    worst = 0.0
    for (f, simulated), target in zip(rows, targets):
        if target <= 0 or 20 * math.log10(target / peak) < -RANGE_DB:
            continue
        worst = max(worst, abs(20 * math.log10(max(simulated, 1e-300) / target)))
    return worst


def design(tmp_path, run_program, case, transforms):
    """Runs quarnel-cli on the case; returns (workdir, result)."""
    order, family, band, source, load, series = case
    workdir = tmp_path / "work"
    par = tmp_path / "design.par"
    par.write_text(parameter_file(order, family, band, source, load, series))
    args = ["design", str(par), "--workdir", str(workdir), "--save", "CASE"]
    for section, k in transforms:
        args += ["--transform", f"{section}={k}"]
    result = run_program("quarnel-cli", args)
    net = workdir / "DEFAULT.NET"
    assert net.exists() and net.read_text().startswith("; PASSIVE"), (
        f"quarnel-cli design wrote no passive ladder netlist (exit {result.returncode}): "
        f"{result.stderr.strip()[:300]}")
    return workdir, result


def design_and_check(tmp_path, run_program, case, factors=()):
    """Designs the case with the factors applied to its first, second, ... bandpass series
    sections and compares the simulated circuit with the design."""
    order, family, band, source, load, series = case
    transforms = []
    workdir, result = design(tmp_path, run_program, case, [])
    if factors:
        # The series sections are every other section from section 1 or 2, by the placement.
        for first in (1, 2):
            trial = [(first + 2 * i, k) for i, k in enumerate(factors)]
            workdir, result = design(tmp_path, run_program, case, trial)
            if NO_TRANSFORM not in result.stderr:
                transforms = trial
                break
        assert transforms, f"no bandpass series sections from section 1 or 2:\n{result.stderr}"
    assert result.returncode == 0, f"quarnel-cli failed: {result.stderr}"
    cir = workdir / "files" / "CASE.CIR"
    assert cir.exists(), f"no circuit file: {result.stderr}"
    rs = float(source) if source else 0.0
    rl = INFINITE if load.lower().startswith("i") else float(load)
    level = passband_level(family, order, rs, rl)
    for _, factor in transforms:
        level /= factor
    worst = worst_deviation_db(read_design_file(workdir / "TFILE"), level, simulate(cir))
    assert worst <= TOLERANCE_DB, (
        f"{FAMILIES[family]} {BANDS[band]} order {order} source {source!r} load {load!r} "
        f"{'series' if series else 'parallel'} first, transforms {transforms}: simulated response "
        f"differs from TFILE by {worst:.3f} dB")


# (order, family, band, source, load, first component series)
TERMINATIONS = [("50", "50"), ("50", "100"), ("100", "50"), ("0", "50"), ("50", "Inf")]
CASES = [
    (order, family, band, source, load, series)
    for family in FAMILIES
    for band in BANDS
    for order in range(1, 10)
    for source, load in TERMINATIONS
    for series in (False, True)
]
# Bandpass ladders with transforms on their series sections, (order, family, band, source, load,
# first component series, factors). K = 0.5 leaves a negative shunt capacitor to the next shunt
# resonator (or, on the last section, to the load); K = 2 merges one into the shunt resonator
# before it (or leaves it at the source). Two transforms in a row carry both factors on.
TRANSFORMED = [
    (order, family, 1, source, load, series, (k,))
    for family in FAMILIES
    for order in (1, 2, 3, 4, 5)
    for source, load in TERMINATIONS
    for series in (False, True)
    for k in (0.5, 2.0)
    # A first-order ladder that begins with a shunt (also forced by an open load) has no series
    # section.
    if order > 1 or (series and load != "Inf")
] + [
    (order, family, 1, source, load, series, factors)
    for family in FAMILIES
    for order in (5, 8)
    for source, load in (("50", "50"), ("100", "50"))
    for series in (False, True)
    for factors in ((0.5, 2.0), (2.0, 0.5), (0.5, 0.5))
]


def case_id(case):
    order, family, band, source, load, series = case[:6]
    text = f"{FAMILIES[family]}-{BANDS[band]}-{order}-{source}-{load}-{'series' if series else 'parallel'}"
    return text + ("".join(f"-K{k}" for k in case[6]) if len(case) > 6 else "")


@pytest.mark.parametrize("case", CASES, ids=[case_id(c) for c in CASES])
def test_ladder_matches_design(tmp_path, run_program, case):
    program("quarnel-cli")
    design_and_check(tmp_path, run_program, case)


@pytest.mark.parametrize("case", TRANSFORMED, ids=[case_id(c) for c in TRANSFORMED])
def test_transformed_ladder_matches_design(tmp_path, run_program, case):
    program("quarnel-cli")
    design_and_check(tmp_path, run_program, case[:6], case[6])
