#!/usr/bin/env bash
# Builds the programs the workbench runs, optimised and without debug information, in
# ./build-run (no tests, no benchmarks; ccache when it is installed), then starts the
# workbench. Extra arguments go to the program (e.g. --workdir DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
# The workbench, the command line with its plot module, and the programs they start. A name
# that this checkout does not define is passed over.
programs=(quarnel quarnel-cli quarnel-cli-plots netsym quarnel-simulator)

launcher=()
if command -v ccache > /dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build-run -DCMAKE_BUILD_TYPE=Release -DQUARNEL_BUILD_TESTS=OFF \
  -DQUARNEL_BUILD_BENCH=OFF "${launcher[@]}" > /dev/null
defined=$(cmake --build build-run --target help)
targets=()
for name in "${programs[@]}"; do
  # Makefiles list "... name", Ninja "name: phony".
  if grep -qE "^(\.\.\. )?${name}(:| |$)" <<< "$defined"; then targets+=("$name"); fi
done
cmake --build build-run -j "$(nproc)" --target "${targets[@]}"
exec ./build-run/quarnel "$@"
