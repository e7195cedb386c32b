"""Third-order single op-amp circuits checked by simulation.

The main window offers this topology only for active Butterworth and Tchebyscheff lowpass and
highpass designs of order 3, so the grid is those four designs at two edge frequencies (the
decade scaling and the standard capacitor of the highpass move with the edge) plus the same
designs asked for with a user gain, which the section refuses: TFILE keeps its gain and the
circuit still matches it. quarnel-cli designs the filter and saves NAME.CIR; ngspice runs that
file unedited and its AC magnitude at the output must match the final TFILE within 0.1 dB
wherever the target is within 60 dB of its peak, over the file's sweep. Any other order with
this topology chosen falls back to the regular topology the main window held before.
"""
import pytest

from conftest import program
from test_active_ngspice import (
    BANDS,
    FAMILIES,
    TOLERANCE_DB,
    parameter_file,
    read_design_file,
    simulate,
    worst_deviation_db,
)

SINGLE_OP_AMP = 5

# (family, band, edge frequency in Hz)
CASES = [(family, band, edge) for family in (0, 1) for band in (0, 3) for edge in (1000, 37)]


def design_single(tmp_path, run_program, family, band, edge, order=3, gains=()):
    text = parameter_file(order, family, band, syn=SINGLE_OP_AMP).splitlines()
    text[1] = str(edge)
    par = tmp_path / "design.par"
    par.write_text("\n".join(text) + "\n")
    workdir = tmp_path / "work"
    gain_args = [arg for stage, gain in gains for arg in ("--gain", f"{stage}={gain}")]
    result = run_program("quarnel-cli", ["design", str(par), "--workdir", str(workdir),
                                         "--save", "SINGLE"] + gain_args)
    assert result.returncode == 0, result.stderr
    return result, workdir


@pytest.mark.parametrize("family,band,edge", CASES,
                         ids=[f"{FAMILIES[f]}-{BANDS[b]}-{e}Hz" for f, b, e in CASES])
@pytest.mark.parametrize("gains", [(), ((1, 2.0),)], ids=["unit", "gain-refused"])
def test_single_opamp_circuit_matches_design(tmp_path, run_program, family, band, edge, gains):
    program("quarnel-cli")
    result, workdir = design_single(tmp_path, run_program, family, band, edge, gains=gains)
    net = (workdir / "DEFAULT.NET").read_text().splitlines()
    assert net[0] == "; ACTIVE  " + f" {BANDS[band].upper()}  " + (
        "BUTTERWORTH " if family == 0 else "TCHEBYSCHEFF TYPE I "), net[0]
    assert len([line for line in net if line in ("R", "C", "O")]) == 7
    if gains:
        assert "This circuit has no stage gain" in result.stdout + result.stderr
    design = read_design_file(workdir / "TFILE")
    worst = worst_deviation_db(design, simulate(workdir / "files" / "SINGLE.CIR"))
    assert worst <= TOLERANCE_DB, (
        f"single op-amp {FAMILIES[family]} {BANDS[band]} at {edge} Hz gains {gains}: "
        f"simulated response differs from TFILE by {worst:.3f} dB")


@pytest.mark.parametrize("order", [2, 4, 5])
def test_other_orders_fall_back_to_a_stage_cascade(tmp_path, run_program, order):
    program("quarnel-cli")
    result, workdir = design_single(tmp_path, run_program, 0, 0, 1000, order=order)
    assert "Third Order, Single Op-Amp" not in result.stdout
    net = (workdir / "DEFAULT.NET").read_text().splitlines()
    assert not net[0].startswith("; ACTIVE   LOWPASS"), net[0]
