#!/usr/bin/env bash
# Builds everything and runs every test headless: GoogleTest suites, offscreen window tests
# and the oracle tests against scipy, sympy and ngspice.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j "$(nproc)"
