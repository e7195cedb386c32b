"""Active VCVS (Sallen-Key) circuits checked by simulation.

The grid of test_active_ngspice.py, designed with the VCVS topology: for every family and band
and orders 1 to 10 (elliptic from 3; bandpass and bandstop designs have twice the typed
order), plus designs with user gains on some stages, quarnel-cli designs the filter, commits
every stage and saves NAME.CIR. ngspice runs that file unedited and its AC magnitude at the
output must match the final TFILE within 0.1 dB wherever the target is within 60 dB of its
peak, over the file's sweep. The lowpass, bandpass and highpass biquads are Sallen-Key
sections (non-inverting amplifier or follower); first-order stages and the notch sections of
inverse Tchebyscheff and elliptic designs are the multiple-feedback circuits, so those designs
check both kinds of record in one netlist.
"""
import pytest

from conftest import program
from test_active_ngspice import (
    BANDS,
    CASES,
    FAMILIES,
    TOLERANCE_DB,
    parameter_file,
    read_design_file,
    simulate,
    worst_deviation_db,
)

VCVS = 3

# User gains below 1 put the input dividers (R5, C3) in; gains above 1 give k > 1; a negative
# gain on a bandpass stage gives a negative amplifier network.
GAINED = [
    (4, 0, 0, {1: 0.5, 2: 3.0}),
    (5, 1, 3, {2: 0.4, 3: 2.5}),
    (6, 3, 0, {1: 2.0, 3: 0.25}),
    (4, 2, 2, {2: 4.0}),
    (3, 1, 1, {1: -2.0}),
    (6, 0, 1, {2: 0.3}),
]


def check_vcvs_design(tmp_path, run_program, order, family, band, gains):
    par = tmp_path / "design.par"
    par.write_text(parameter_file(order, family, band, syn=VCVS))
    workdir = tmp_path / "work"
    gain_args = [arg for stage, gain in gains.items() for arg in ("--gain", f"{stage}={gain}")]
    result = run_program("quarnel-cli", ["design", str(par), "--workdir", str(workdir),
                                         "--save", "VCVS"] + gain_args)
    assert result.returncode == 0, result.stderr
    net = (workdir / "DEFAULT.NET").read_text().splitlines()
    assert net[0].startswith("; ACTIVE VCVS  "), net[0]
    design = read_design_file(workdir / "TFILE")
    worst = worst_deviation_db(design, simulate(workdir / "files" / "VCVS.CIR"))
    assert worst <= TOLERANCE_DB, (
        f"VCVS {FAMILIES[family]} {BANDS[band]} order {order} gains {gains}: "
        f"simulated response differs from TFILE by {worst:.3f} dB")


@pytest.mark.parametrize("order,family,band", CASES,
                         ids=[f"{FAMILIES[f]}-{BANDS[b]}-{n}" for n, f, b in CASES])
def test_vcvs_circuit_matches_design(tmp_path, run_program, order, family, band):
    program("quarnel-cli")
    check_vcvs_design(tmp_path, run_program, order, family, band, {})


@pytest.mark.parametrize("order,family,band,gains", GAINED,
                         ids=[f"{FAMILIES[f]}-{BANDS[b]}-{n}-gained" for n, f, b, _ in GAINED])
def test_vcvs_user_gains_reach_circuit_and_design_file(tmp_path, run_program, order, family, band,
                                                       gains):
    program("quarnel-cli")
    check_vcvs_design(tmp_path, run_program, order, family, band, gains)
