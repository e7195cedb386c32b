"""Shared fixtures for the oracle tests.

The tests compare Quarnel's results with independent tools (scipy, sympy, ngspice).
QUARNEL_BUILD_DIR names the CMake build folder that holds quarnel-cli and netsym.
"""
import os
import pathlib
import subprocess

import pytest

BUILD_DIR = pathlib.Path(os.environ.get("QUARNEL_BUILD_DIR", pathlib.Path(__file__).resolve().parents[2] / "build"))


def program(name):
    """Path of a program built by CMake (searched in the build folder tree)."""
    for candidate in (BUILD_DIR / name, BUILD_DIR / "src" / "cli" / name, BUILD_DIR / "src" / "gui" / name):
        if candidate.exists():
            return candidate
    pytest.skip(f"{name} is not built in {BUILD_DIR}")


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
