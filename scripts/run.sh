#!/usr/bin/env bash
# Builds and starts the workbench. Extra arguments go to the program (e.g. --workdir DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec ./build/quarnel "$@"
