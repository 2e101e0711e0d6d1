#!/usr/bin/env bash
# Builds and runs every test: formatting, a release build, a build with AddressSanitizer and
# UndefinedBehaviorSanitizer, the whole-tool benchmark once briefly, the tool under valgrind
# memcheck, each fuzz target for a bounded time, and the Windows cross build under Wine (skipped,
# with a message, where the cross compiler and Wine are missing and cannot be installed).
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

echo "== tool benchmark, once briefly (the figures are not checked) =="
build/release/bench/chainrig_tool_bench --brief

echo "== memcheck =="
bash scripts/memcheck.sh

echo "== fuzz =="
bash scripts/fuzz.sh

echo "== windows =="
bash scripts/test-windows.sh
