"""Active state-variable circuits checked by simulation.

The same grid as the multiple-feedback check (every family and band, orders 1 to 10, user gains
on some stages), designed with the state-variable topology: quarnel-cli commits every stage
and saves NAME.CIR, ngspice runs it unedited, and its AC magnitude at the output must match
the transfer function of the final design file within 0.1 dB wherever the target is within
60 dB of its peak, over the file's sweep. The netlist's op-amps are 10^5-gain VCVS models
(written so in DEFAULT.NET), which also shows that those records convert to sources of the
right polarity: a wrong sign turns the integrator loop unstable or inverts its damping.
"""
import pytest

from conftest import program
from test_active_ngspice import CASES, FAMILIES, BANDS, GAINED
from test_active_ngspice import design_and_check as active_check

STATE_VARIABLE = 2

# The loop of a state-variable biquad moves its pole Q by about Q/A with op-amps of gain A. With
# the 10^5 models of the netlist, stages of Q above about 90 (elliptic designs of order 7 and
# more) move the response peak by 0.1 to 0.4 dB; the same circuit files with 10^9 op-amps
# follow the design within 0.01 dB (elliptic lowpass 9: 0.151 dB at 10^5, 0.004 dB at 10^9).
STAGE_Q_LIMIT = 90.0


def largest_stage_q(design):
    """Largest Q among the design's complex poles (every one lies in a biquad)."""
    return max((abs(p) / (-2 * p.real) for p in design["poles"] if p.imag != 0), default=0.0)


def state_variable_skip_reason(design):
    q = largest_stage_q(design)
    if q > STAGE_Q_LIMIT:
        return f"state-variable stage of Q {q:.0f} is limited by the netlist's 10^5 op-amp gain"
    return None


def design_and_check(tmp_path, run_program, order, family, band, gains):
    active_check(tmp_path, run_program, order, family, band, gains, syn=STATE_VARIABLE,
                 skip_reason=state_variable_skip_reason)
    first_line = (tmp_path / "work" / "DEFAULT.NET").read_text().splitlines()[0]
    assert first_line.startswith(";ACTIVE STATE-VARIABLE ")


@pytest.mark.parametrize("order,family,band", CASES,
                         ids=[f"{FAMILIES[f]}-{BANDS[b]}-{n}" for n, f, b in CASES])
def test_state_variable_circuit_matches_design(tmp_path, run_program, order, family, band):
    program("quarnel-cli")
    design_and_check(tmp_path, run_program, order, family, band, {})


@pytest.mark.parametrize("order,family,band,gains", GAINED,
                         ids=[f"{FAMILIES[f]}-{BANDS[b]}-{n}-gained" for n, f, b, _ in GAINED])
def test_state_variable_user_gains(tmp_path, run_program, order, family, band, gains):
    program("quarnel-cli")
    design_and_check(tmp_path, run_program, order, family, band, gains)
