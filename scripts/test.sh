#!/usr/bin/env bash
# Builds and runs every test: formatting, a release build and clang-tidy over its sources, a build
# with AddressSanitizer and UndefinedBehaviorSanitizer, every benchmark once briefly, the tool under
# valgrind memcheck, each fuzz target for a bounded time, and the Windows cross build under Wine
# (skipped, with a message, where the cross compiler and Wine are missing and cannot be installed).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/check-format.sh

jobs=$(nproc)
for preset in release sanitizers; do
  echo "== $preset =="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

echo "== clang-tidy =="
bash scripts/tidy.sh

echo "== benchmarks, once briefly (the figures are not checked) =="
build/release/bench/chainrig_tool_bench --brief
# The smallest rig of each, so that a benchmark that no longer runs fails here.
for bench in chainrig_create_bench chainrig_eval_bench; do
  "build/release/bench/$bench" --benchmark_filter='/10(/|$)' --benchmark_min_time=0.01
done

echo "== memcheck =="
bash scripts/memcheck.sh

echo "== fuzz =="
bash scripts/fuzz.sh

echo "== windows =="
bash scripts/test-windows.sh
