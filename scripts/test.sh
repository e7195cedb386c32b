#!/usr/bin/env bash
# Builds everything and runs every test headless: GoogleTest suites, offscreen window tests,
# the oracle tests against scipy, sympy and ngspice, and one pass of each benchmark. Then,
# with clang: the core, CLI and netsym suites under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a short run of every file-reader fuzzer. Each stage prints
# its time.
#
#   bash scripts/test.sh           # everything (what CI runs)
#   bash scripts/test.sh --quick   # builds the core and CLI suites only and runs the core,
#                                  # cli and golden stages (ctest -L 'core|cli|golden')
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
stage() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  echo "== $name: $((SECONDS - start)) s"
}
case "${1:-}" in
  --quick)
    stage "build" bash scripts/build.sh --target core_tests cli_tests
    stage "tests" ctest --test-dir build --output-on-failure -j "$(nproc)" -L '^(core|cli|golden)$'
    ;;
  "")
    stage "build" bash scripts/build.sh
    stage "tests" ctest --test-dir build --output-on-failure -j "$(nproc)"
    stage "sanitizer tests" bash scripts/asan-tests.sh
    stage "fuzzers" bash scripts/fuzz.sh
    ;;
  *)
    echo "usage: scripts/test.sh [--quick]" >&2
    exit 2
    ;;
esac
