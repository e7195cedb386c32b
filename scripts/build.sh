#!/usr/bin/env bash
# Configures ./build (RelWithDebInfo, with ccache when it is installed) and builds it: every
# target (workbench, quarnel-cli, netsym, tests, benchmarks), or only the targets named with
# --target.
#
#   bash scripts/build.sh                                   # everything
#   bash scripts/build.sh --target core_tests cli_tests    # these targets only
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
if command -v ccache > /dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}"
cmake --build build -j "$(nproc)" "$@"
