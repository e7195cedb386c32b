#!/usr/bin/env bash
# Builds the core, CLI and netsym test suites with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in ./build-asan (without Qt) and runs them. Any sanitizer
# report ends the test program and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
if command -v ccache > /dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DQUARNEL_SANITIZE=ON -DQUARNEL_BUILD_GUI=OFF -DQUARNEL_BUILD_BENCH=OFF \
  "${launcher[@]}" > /dev/null
cmake --build build-asan -j "$(nproc)" --target core_tests cli_tests netsym_tests

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
# The simulation tests load the ngspice library, which keeps its own allocations to the end.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan-ngspice.supp}
build-asan/tests/core_tests --gtest_brief=1 ${CORE_FILTER:+--gtest_filter="$CORE_FILTER"}
build-asan/tests/cli/cli_tests --gtest_brief=1 ${CLI_FILTER:+--gtest_filter="$CLI_FILTER"}
build-asan/tests/netsym_tests --gtest_brief=1
