#!/usr/bin/env bash
# Builds the libFuzzer harnesses of the file readers with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in ./build-fuzz, then runs each on a copy of its seed corpus
# (tests/fuzz/corpus/<fuzzer>) for FUZZ_SECONDS seconds (default 20), as many at once as
# there are cores. Any crash, sanitizer report, input slower than FUZZ_TIMEOUT seconds
# (default 10) or memory use above 2 GB fails the run; the failing input is kept in
# build-fuzz/runs/<fuzzer>/ and the fuzzer's log is printed.
#
#   bash scripts/fuzz.sh                    # every fuzzer
#   bash scripts/fuzz.sh tfl_fuzz           # one fuzzer
#   FUZZ_SECONDS=600 bash scripts/fuzz.sh   # a longer run
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-20}
timeout=${FUZZ_TIMEOUT:-10}
jobs=$(nproc)

launcher=()
if command -v ccache > /dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DQUARNEL_FUZZ=ON -DQUARNEL_BUILD_GUI=OFF -DQUARNEL_BUILD_TESTS=OFF \
  -DQUARNEL_BUILD_BENCH=OFF "${launcher[@]}" > /dev/null
cmake --build build-fuzz -j "$jobs" --target fuzzers

if [ $# -gt 0 ]; then
  fuzzers=("$@")
else
  fuzzers=()
  for source in tests/fuzz/*_fuzz.cpp; do fuzzers+=("$(basename "$source" .cpp)"); done
fi

runs=$PWD/build-fuzz/runs
run_one() {
  local name=$1 dir=$runs/$1
  rm -rf "$dir"
  mkdir -p "$dir/artifacts"
  cp -r "tests/fuzz/corpus/$name" "$dir/corpus"
  (cd "$dir" && exec "$PWD/../../tests/fuzz/$name" corpus -max_total_time="$seconds" \
     -timeout="$timeout" -rss_limit_mb=2048 -artifact_prefix=artifacts/ \
     -print_final_stats=1) > "$dir/log" 2>&1
}

declare -A pids
for name in "${fuzzers[@]}"; do
  [ -d "tests/fuzz/corpus/$name" ] || { echo "no seed corpus for $name" >&2; exit 1; }
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_one "$name" &
  pids[$name]=$!
done

failed=0
for name in "${fuzzers[@]}"; do
  if wait "${pids[$name]}"; then
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$runs/$name/log")
    echo "fuzz $name: ${execs:-?} runs in ${seconds} s, no finding"
  else
    failed=1
    echo "fuzz $name: FAILED (log and input in $runs/$name)" >&2
    tail -n 60 "$runs/$name/log" >&2
  fi
done
exit "$failed"
