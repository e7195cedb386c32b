#!/usr/bin/env bash
# Builds everything and runs every test headless: GoogleTest suites, offscreen window tests
# and the oracle tests against scipy, sympy and ngspice. Then, with clang: the core, CLI and
# netsym suites under AddressSanitizer and UndefinedBehaviorSanitizer, and a short run of
# every file-reader fuzzer. Each stage prints its time.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
stage() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  echo "== $name: $((SECONDS - start)) s"
}
stage "build" bash scripts/build.sh
stage "tests" ctest --test-dir build --output-on-failure -j "$(nproc)"
stage "sanitizer tests" bash scripts/asan-tests.sh
stage "fuzzers" bash scripts/fuzz.sh
