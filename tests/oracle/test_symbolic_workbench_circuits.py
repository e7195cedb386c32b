"""Symbolic analysis of the circuits the workbench synthesises, checked by simulation.

quarnel-cli designs a filter and saves its circuit file NAME.CIR (an order-8 multiple-feedback
active design, 9th-order passive ladders, and a few more of the larger circuits it builds);
`quarnel-cli symbolic` converts that file to netsym cards and runs netsym. The run must end
with status 0 in under 2 s, and the transfer function it prints as a coefficient table must
equal the AC response ngspice computes from the same, unedited file at 10 frequencies spread
over the file's sweep (magnitude within 0.05 dB, phase within 0.3 degree, wherever the
response is within 80 dB of its peak); for active designs it must also equal the transfer
function of the design file TFILE (gain constant, zeros over poles) within 0.01 dB and 0.01
degree.

netsym's table carries 7 significant digits (about 1e-6 relative per coefficient, 1e-4 dB
after the cancellation in an order-8 polynomial at the band edge) and the circuit file's
component values 7 digits as well (0.002 dB against TFILE). ngspice's op-amps are 10^6-gain
VCVS models: in the high-Q stage of the order-8 Tchebyscheff design they move the simulated
response by up to 0.017 dB and 0.15 degree near its peak, hence the wider bounds against the simulation. The simulated file also keeps its 1E+10 ohm
across each capacitor and 1E-05 ohm in series with each inductor, which the conversion drops
or absorbs; both change the response by far less than the bounds.
"""
import cmath
import math
import re
import subprocess
import time

import pytest

from conftest import ngspice, program
from test_active_ngspice import parameter_file as active_parameter_file
from test_active_ngspice import read_design_file
from test_passive_ngspice import parameter_file as passive_parameter_file

TIME_LIMIT_S = 2.0
MAGNITUDE_DB = 0.05
PHASE_DEG = 0.3
DESIGN_DB = 0.01
DESIGN_DEG = 0.01
RANGE_DB = 80.0
POINTS = 10

# (id, parameter file text). Active: (order, family, band, synthesis 1 = multiple feedback);
# passive: (order, family, band, source, load, series first).
CASES = [
    ("active-mfb-butterworth-lowpass-8", active_parameter_file(8, 0, 0)),
    ("active-mfb-tchebyscheff-lowpass-8", active_parameter_file(8, 1, 0)),
    ("active-mfb-butterworth-bandpass-4", active_parameter_file(4, 0, 1)),
    ("passive-butterworth-lowpass-9", passive_parameter_file(9, 0, 0, "50", "50", False)),
    ("passive-tchebyscheff-lowpass-9", passive_parameter_file(9, 1, 0, "50", "50", False)),
    ("passive-butterworth-highpass-9", passive_parameter_file(9, 0, 3, "50", "50", True)),
    ("passive-butterworth-bandpass-5", passive_parameter_file(5, 0, 1, "50", "50", False)),
]


def simulate_complex(cir_path, tmp_path):
    """(frequency, complex response) rows of an ngspice batch run of the circuit: the file's
    own .PRINT line asks for the magnitude only, so a copy asks for the phase as well."""
    text = cir_path.read_text()
    match = re.search(r"^\.PRINT AC VM\(\s*(\S+?)\s*\)\s*$", text, re.M)
    assert match, text
    node = match.group(1)
    copy = tmp_path / "with_phase.cir"
    copy.write_text(text[:match.start()] + f".PRINT AC VM({node}) VP({node})" + text[match.end():])
    run = subprocess.run([ngspice(), "-b", str(copy)], capture_output=True, text=True, timeout=120)
    rows = []
    for line in run.stdout.splitlines():
        m = re.match(r"^\d+\s+(\S+)\s+(\S+)\s+(\S+)\s*$", line)
        if m:
            f, vm, vp = (float(x) for x in m.groups())
            rows.append((f, cmath.rect(vm, vp)))
    assert rows, f"ngspice printed no AC rows for {cir_path}:\n{run.stdout}\n{run.stderr}"
    return rows


def coefficient_table(stdout):
    """The a_i / b_i table netsym printed (a numerator, b denominator, rising powers)."""
    table = re.findall(r"^a(\d+) = +(\S+)    b\d+ = +(\S+)$", stdout, re.M)
    assert table, stdout
    return [float(a) for _, a, _ in table], [float(b) for _, _, b in table]


def assert_close(what, f, symbolic, reference, db_bound, degree_bound):
    db = 20 * math.log10(abs(symbolic) / abs(reference))
    degrees = math.degrees(cmath.phase(symbolic / reference))
    assert abs(db) <= db_bound, f"{what} at {f} Hz: magnitude differs by {db:.4f} dB"
    assert abs(degrees) <= degree_bound, f"{what} at {f} Hz: phase differs by {degrees:.4f} deg"


def polynomial(coefficients, s):
    value = 0j
    for c in reversed(coefficients):
        value = value * s + c
    return value


@pytest.mark.parametrize("name,par", CASES, ids=[c[0] for c in CASES])
def test_symbolic_result_equals_simulated_response(tmp_path, run_program, name, par):
    program("quarnel-cli")
    program("netsym")
    workdir = tmp_path / "work"
    (tmp_path / "design.par").write_text(par)
    result = run_program("quarnel-cli", ["design", str(tmp_path / "design.par"),
                                         "--workdir", str(workdir), "--save", "CASE"])
    cir = workdir / "files" / "CASE.CIR"
    assert cir.exists(), f"{name}: no circuit file (exit {result.returncode}: {result.stderr[:300]})"

    start = time.monotonic()
    result = run_program("quarnel-cli", ["symbolic", str(cir), "--workdir", str(workdir)])
    elapsed = time.monotonic() - start
    assert result.returncode == 0, f"{name}: {result.stderr}\n{result.stdout[-2000:]}"
    assert elapsed < TIME_LIMIT_S, f"{name}: symbolic analysis took {elapsed:.2f} s"
    assert "Data Error" not in result.stdout
    assert "1E+10" not in result.stdout.split("== Symbolic Analysis ==")[1], "leakage resistor kept"
    a, b = coefficient_table(result.stdout)

    rows = simulate_complex(cir, tmp_path)
    peak = max(abs(h) for _, h in rows)
    picks = [rows[round(k * (len(rows) - 1) / (POINTS - 1))] for k in range(POINTS)]
    checked = 0
    for f, simulated in picks:
        if abs(simulated) < peak * 10 ** (-RANGE_DB / 20):
            continue
        symbolic = polynomial(a, 2j * math.pi * f) / polynomial(b, 2j * math.pi * f)
        assert_close(f"{name} against ngspice", f, symbolic, simulated, MAGNITUDE_DB, PHASE_DEG)
        checked += 1
    assert checked >= POINTS // 2, f"{name}: only {checked} frequencies within {RANGE_DB} dB"

    if name.startswith("active"):
        # TFILE's transfer function: gain constant times the zeros over the poles, in s
        # normalised to denorm.
        design = read_design_file(workdir / "TFILE")
        for f, _ in picks:
            x = 2j * math.pi * f / design["denorm"]
            target = design["gain"] * math.prod(x - z for z in design["zeros"]) \
                / math.prod(x - p for p in design["poles"])
            symbolic = polynomial(a, 2j * math.pi * f) / polynomial(b, 2j * math.pi * f)
            assert_close(f"{name} against TFILE", f, symbolic, target, DESIGN_DB, DESIGN_DEG)
