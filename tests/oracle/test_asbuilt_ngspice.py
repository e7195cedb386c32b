"""The in-process simulation of a saved circuit equals a batch run of ngspice on the same file.

For the active and the passive grids of the circuit checks (test_active_ngspice.py,
test_passive_ngspice.py), quarnel-cli designs the filter, saves NAME.CIR and, with --verify,
simulates that circuit through the ngspice library inside the program, writing the simulated
magnitude at every point of the file's own sweep to a table. `ngspice -b` then runs the saved
file unedited; a .spiceinit beside it asks only for more printed digits (numdgt, 13
significant digits instead of 7, whose rounding alone is 4e-6 dB). Both runs solve the same
cards at the same frequencies, so they must agree within 1e-6 dB at every point within 120 dB
of the peak (further down the magnitude of a transmission zero is rounding noise of the
solver, not a property of the circuit).
"""
import math
import re
import pytest

from conftest import skip_case

from conftest import program
import test_active_ngspice as active
import test_passive_ngspice as passive

TOLERANCE_DB = 1e-6
RANGE_DB = 120.0


def batch_rows(cir_path, folder):
    """(frequency, magnitude) rows of `ngspice -b` on the file, printed with 13 digits."""
    (folder / ".spiceinit").write_text("set numdgt=12\n")
    return active.simulate(cir_path, cwd=folder)


def table_rows(path):
    """(frequency, magnitude) rows of quarnel-cli's as-built table."""
    lines = path.read_text().splitlines()
    assert lines[0].startswith("FREQUENCY"), lines[0]
    return [(float(line.split()[0]), float(line.split()[1])) for line in lines[1:] if line.strip()]


def cross_check(tmp_path, run_program, par_text, extra_args=()):
    workdir = tmp_path / "work"
    par = tmp_path / "design.par"
    par.write_text(par_text)
    table = tmp_path / "asbuilt.txt"
    result = run_program("quarnel-cli", ["design", str(par), "--workdir", str(workdir), "--save", "CASE",
                                         "--verify", "--table", str(table), *extra_args])
    cir = workdir / "files" / "CASE.CIR"
    negative = re.search(r"Line \d+: the value -[0-9.E+-]+ is not a positive number \(R", result.stderr)
    if result.returncode == 1 and negative:
        skip_case("negative resistor", negative.group(0))
    assert cir.exists(), f"no circuit file for this case (exit {result.returncode}): {result.stderr.strip()[:300]}"
    assert result.returncode == 0, result.stderr
    assert "== As Built ==" in result.stdout
    inside = table_rows(table)
    batch = batch_rows(cir, tmp_path)
    assert len(inside) == len(batch)
    peak = max(m for _, m in batch)
    worst = 0.0
    for (f_in, m_in), (f_b, m_b) in zip(inside, batch):
        assert f_in == pytest.approx(f_b, rel=1e-12)
        if m_b <= 0 or 20 * math.log10(m_b / peak) < -RANGE_DB:
            continue
        worst = max(worst, abs(20 * math.log10(m_in / m_b)))
    assert worst <= TOLERANCE_DB, f"in-process and batch runs differ by {worst:.3g} dB"


@pytest.mark.parametrize("order,family,band", active.CASES,
                         ids=[f"{active.FAMILIES[f]}-{active.BANDS[b]}-{n}" for n, f, b in active.CASES])
def test_active_circuit_in_process_equals_batch_run(tmp_path, run_program, order, family, band):
    program("quarnel-cli")
    cross_check(tmp_path, run_program, active.parameter_file(order, family, band))


@pytest.mark.parametrize("case", passive.CASES, ids=[passive.case_id(c) for c in passive.CASES])
def test_passive_ladder_in_process_equals_batch_run(tmp_path, run_program, case):
    program("quarnel-cli")
    cross_check(tmp_path, run_program, passive.parameter_file(*case))
