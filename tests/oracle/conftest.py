"""Shared fixtures for the oracle tests.

The tests compare Quarnel's results with independent tools (scipy, sympy, ngspice).
QUARNEL_BUILD_DIR names the CMake build folder that holds quarnel-cli and netsym.

Nothing here skips for want of a program, a tool or an output: a missing quarnel-cli,
netsym, ngspice or scipy, or a run that leaves no circuit file or table, fails the case.
A case may skip only for a property of the case itself, with a reason from SKIP_REASONS;
the run ends with a count of the skipped cases by reason and fails on any other reason.
"""
import collections
import os
import pathlib
import shutil
import subprocess

import pytest

BUILD_DIR = pathlib.Path(os.environ.get("QUARNEL_BUILD_DIR", pathlib.Path(__file__).resolve().parents[2] / "build"))

# The only reasons a case may skip for, and why each is a property of the case. A skip reason
# is "<key>: <detail>" (see skip_case).
SKIP_REASONS = {
    "beyond the op-amp model":
        "the netlists model each op-amp with a finite open-loop gain (10^5 or 10^6); a stage "
        "of very high Q then moves the simulated peak by more than the tolerance although the "
        "circuit is right (each test file notes its limit and the measured figures)",
    "no reference design":
        "scipy.signal.remez stops without converging on this case, so there is nothing to "
        "compare our taps with",
    "negative resistor":
        "the active synthesis of this case gives a stage a negative resistor (the design's own "
        "values, shown as such in the synthesis window); no part can be built from it, and the "
        "as-built check refuses it naming the card",
    "known non-convergence":
        "our exchange stops without converging on a case listed in the test file (an open "
        "fault of the exchange, not of the oracle); the case checks that the failure is told "
        "(exit status 1, the report's FAILURE TO CONVERGE, no taps written) and is counted",
}


def skip_case(key, detail):
    """Skips the running case for one of the SKIP_REASONS."""
    assert key in SKIP_REASONS, f"skip reason {key!r} is not in conftest.SKIP_REASONS"
    pytest.skip(f"{key}: {detail}")


def program(name):
    """Path of a program built by CMake (searched in the build folder tree); fails when it is
    not there."""
    for candidate in (BUILD_DIR / name, BUILD_DIR / "src" / "cli" / name, BUILD_DIR / "src" / "gui" / name):
        if candidate.exists():
            return candidate
    if not BUILD_DIR.is_dir():
        pytest.fail(f"build folder {BUILD_DIR} does not exist: configure and build it "
                    f"(scripts/build.sh) or set QUARNEL_BUILD_DIR", pytrace=False)
    pytest.fail(f"{name} is not built in {BUILD_DIR}: cmake --build {BUILD_DIR} --target {name}",
                pytrace=False)


def ngspice():
    """Path of the ngspice program; fails when it is not installed."""
    path = shutil.which("ngspice")
    if path is None:
        pytest.fail("ngspice is not installed (scripts/install-deps.sh installs it)", pytrace=False)
    return path


@pytest.fixture
def build_dir():
    return BUILD_DIR


@pytest.fixture
def run_program():
    """Runs a built program and returns the CompletedProcess (text mode)."""

    def run(name, args, **kwargs):
        kwargs.setdefault("capture_output", True)
        kwargs.setdefault("text", True)
        kwargs.setdefault("timeout", 300)
        env = dict(os.environ)
        env.setdefault("QT_QPA_PLATFORM", "offscreen")
        return subprocess.run([str(program(name))] + list(args), env=env, **kwargs)

    return run


_skipped = collections.Counter()
_unlisted = []


def _skip_reason(report):
    """The reason text of a skipped report ("Skipped: " removed)."""
    if isinstance(report.longrepr, tuple):
        reason = report.longrepr[2]
    else:
        reason = str(report.longrepr)
    return reason.removeprefix("Skipped: ")


def pytest_runtest_logreport(report):
    if not report.skipped:
        return
    reason = _skip_reason(report)
    if hasattr(report, "wasxfail"):
        reason = f"expected to fail: {report.wasxfail}"
    key = reason.split(":", 1)[0]
    if key in SKIP_REASONS:
        _skipped[key] += 1
    else:
        _unlisted.append(f"{report.nodeid}: {reason}")


@pytest.hookimpl(tryfirst=True)
def pytest_sessionfinish(session, exitstatus):
    if _unlisted and session.exitstatus == 0:
        session.exitstatus = 1


def pytest_terminal_summary(terminalreporter):
    total = sum(_skipped.values()) + len(_unlisted)
    terminalreporter.write_line(f"oracle skips: {total}")
    for key, count in sorted(_skipped.items()):
        terminalreporter.write_line(f"  {count:5d}  {key}")
    if _unlisted:
        terminalreporter.write_line(f"  {len(_unlisted):5d}  with a reason not in conftest.SKIP_REASONS "
                                    f"(this fails the run):", red=True)
        for line in _unlisted:
            terminalreporter.write_line(f"         {line}", red=True)
