"""Active multiple-feedback circuits checked by simulation.

For a grid of active designs (every family and band, orders 1 to 10, user gains on some
stages) quarnel-cli designs the filter, commits every stage and saves the circuit file
NAME.CIR. ngspice runs that file unedited; its AC magnitude at the output must match the
magnitude of the transfer function held in the final design file TFILE (gain constant, which
carries the user gains, times the zeros over the poles) within 0.1 dB wherever the target is
within 60 dB of its peak, over the sweep of the file (F/50 to 2F, F the upper band edge).
The op-amps are 10^6-gain VCVS models and every capacitor has 10^10 ohm across it, so a
correct circuit follows the transfer function far closer than 0.1 dB in that range.
"""
import math
import re
import subprocess

import pytest

from conftest import ngspice, program, skip_case

FAMILIES = {0: "butterworth", 1: "tchebyscheff", 2: "inverse", 3: "elliptic"}
BANDS = {0: "lowpass", 1: "bandpass", 2: "bandstop", 3: "highpass"}
F1, F2 = 1000.0, 2500.0
AP_DB, AS_DB = 1.0, 40.0
TOLERANCE_DB = 0.1
RANGE_DB = 60.0


def parameter_file(order, family, band, syn=1):
    """The 42-line parameter file of an active design."""
    flag = lambda x: "True" if x else "False"
    f2 = F2 if band in (1, 2) or family == 3 else 0
    lines = [str(order), str(F1), str(f2) if f2 else "", str(AP_DB), str(AS_DB), "", "", "", "", "", ""]
    lines += [flag(True), flag(False), flag(False), flag(False)]
    lines += [flag(band == b) for b in range(4)]
    lines += [flag(family == f) for f in range(4)]
    lines += [flag(False)] + [flag(syn == s) for s in (1, 2, 3, 4)]
    lines += [flag(True), flag(False), flag(False)]
    lines += [flag(syn == 0), flag(False)]
    lines += [flag(False)] * 6
    lines += ["0", "0", str(syn)]
    return "\n".join(lines) + "\n"


def read_design_file(path):
    """The items of the design layout the response needs."""
    values = [line.strip() for line in path.read_text().splitlines()]
    number = lambda text: float(text) if text else 0.0
    band = int(number(values[2]))
    n = int(number(values[4]))
    nz = int(number(values[5]))
    pos = 6
    zeros = [complex(number(values[pos + 2 * k]), number(values[pos + 2 * k + 1])) for k in range(nz)]
    pos += 2 * nz
    poles = [complex(number(values[pos + 2 * k]), number(values[pos + 2 * k + 1])) for k in range(n)]
    pos += 2 * n
    tail = [number(v) for v in values[pos:]]
    return {
        "band": band,
        "zeros": zeros,
        "poles": poles,
        "denorm": tail[1],
        "fl": tail[2],
        "fh": tail[3],
        "gain": tail[10],
    }


def target_magnitude(design, f):
    """|H(j 2 pi f)| of the design file's transfer function."""
    x = 2 * math.pi * f / design["denorm"]
    h = complex(design["gain"])
    for z in design["zeros"]:
        h *= 1j * x - z
    for p in design["poles"]:
        h /= 1j * x - p
    return abs(h)


def simulate(cir_path, cwd=None):
    """(frequency, magnitude) rows of the .PRINT output of an ngspice batch run (in `cwd`, where
    a .spiceinit may set options such as the printed digits)."""
    run = subprocess.run([ngspice(), "-b", str(cir_path)], capture_output=True, text=True, timeout=120,
                         cwd=cwd)
    rows = []
    for line in run.stdout.splitlines():
        match = re.match(r"^\d+\s+(\S+)\s+(\S+)\s*$", line)
        if match:
            rows.append((float(match.group(1)), float(match.group(2))))
    assert rows, f"ngspice printed no AC rows for {cir_path}:\n{run.stdout}\n{run.stderr}"
    return rows


def worst_deviation_db(design, rows):
    """Largest |simulated - target| in dB over the rows within RANGE_DB of the target's peak."""
    targets = [target_magnitude(design, f) for f, _ in rows]
    peak = max(targets)
    worst = 0.0
    for (f, simulated), target in zip(rows, targets):
        if target <= 0 or 20 * math.log10(target / peak) < -RANGE_DB:
            continue
        worst = max(worst, abs(20 * math.log10(max(simulated, 1e-300) / target)))
    return worst


# (order, family, band) over every family and band, orders 1 to 10; the elliptic family
# starts at order 3. Bandpass and bandstop designs have twice the typed order.
CASES = [
    (order, family, band)
    for family in FAMILIES
    for band in BANDS
    for order in range(1 if family != 3 else 3, 11)
]
# Designs with user gains on some stages: (order, family, band, {stage: gain}).
GAINED = [
    (4, 0, 0, {1: 2.0}),
    (5, 1, 3, {2: 0.5, 3: 3.0}),
    (6, 3, 0, {1: 2.0, 3: 0.25}),
    (4, 2, 2, {2: 4.0}),
    (3, 1, 1, {1: -2.0}),
]


def mfb_bandpass_stage_q(design):
    """Largest pole Q among the stages realised as MFB bandpass sections (numerator s): every
    stage of a Butterworth or Tchebyscheff bandpass, and for inverse Tchebyscheff and elliptic
    bandpass designs the stage whose first pole index equals the zero count."""
    if design["band"] != 1:
        return 0.0
    poles, zeros = design["poles"], design["zeros"]
    largest = 0.0
    for it in range(1, len(poles), 2):
        classical = all(abs(z) == 0 for z in zeros)
        if classical or len(zeros) == it:
            p = poles[it - 1]
            largest = max(largest, abs(p) / (-2 * p.real))
    return largest


# The MFB bandpass section needs an open-loop gain far above 2 Q^2: with the 10^6 op-amp model
# a section Q of about 100 already moves the peak by more than 0.1 dB (ngspice, elliptic
# bandpass of order 7: 0.18 dB), so such designs are beyond what this check can hold.
MFB_BANDPASS_Q_LIMIT = 75.0


def mfb_skip_reason(design):
    """Why a multiple-feedback design is beyond this check, or None."""
    q = mfb_bandpass_stage_q(design)
    if q > MFB_BANDPASS_Q_LIMIT:
        return f"MFB bandpass section of Q {q:.0f} is limited by the op-amp model's gain"
    return None


def design_and_check(tmp_path, run_program, order, family, band, gains, syn=1,
                     skip_reason=mfb_skip_reason):
    """Designs with topology `syn`, saves the circuit, and compares its ngspice run with the
    final design file, unless skip_reason(design) names why the circuit cannot follow it."""
    workdir = tmp_path / "work"
    par = tmp_path / "design.par"
    par.write_text(parameter_file(order, family, band, syn))
    args = ["design", str(par), "--workdir", str(workdir), "--save", "CASE"]
    for stage, gain in gains.items():
        args += ["--gain", f"{stage}={gain}"]
    result = run_program("quarnel-cli", args)
    cir = workdir / "files" / "CASE.CIR"
    if not cir.exists():
        pytest.fail(f"quarnel-cli design saved no circuit file {cir.name} (exit {result.returncode}): "
                    f"{result.stderr.strip()[:300]}")
    design = read_design_file(workdir / "TFILE")
    reason = skip_reason(design)
    if reason:
        skip_case("beyond the op-amp model", reason)
    worst = worst_deviation_db(design, simulate(cir))
    assert worst <= TOLERANCE_DB, (
        f"{FAMILIES[family]} {BANDS[band]} order {order} gains {gains}: "
        f"simulated response differs from TFILE by {worst:.3f} dB")


@pytest.mark.parametrize("order,family,band", CASES,
                         ids=[f"{FAMILIES[f]}-{BANDS[b]}-{n}" for n, f, b in CASES])
def test_circuit_matches_design(tmp_path, run_program, order, family, band):
    program("quarnel-cli")
    design_and_check(tmp_path, run_program, order, family, band, {})


@pytest.mark.parametrize("order,family,band,gains", GAINED,
                         ids=[f"{FAMILIES[f]}-{BANDS[b]}-{n}-gained" for n, f, b, _ in GAINED])
def test_user_gains_reach_circuit_and_design_file(tmp_path, run_program, order, family, band, gains):
    program("quarnel-cli")
    design_and_check(tmp_path, run_program, order, family, band, gains)
