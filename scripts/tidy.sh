#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) over every source of ours in the release build's compile database;
# any finding fails. Skips, saying so, where clang-tidy is not installed.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v run-clang-tidy >/dev/null || ! command -v clang-tidy >/dev/null; then
  echo "tidy: skipped: clang-tidy is not installed (apt-get install clang-tidy)"
  exit 0
fi
cmake --preset release >/dev/null
# The generated sources (embedded scripts, the host call list) must exist before they are read.
cmake --build --preset release -j "$(nproc)" >/dev/null
root=$PWD
# scripts/tidy-shims mends what clang-tidy 14 misreads in SpiderMonkey's headers (see there).
run-clang-tidy -p build/release -j "$(nproc)" -quiet -extra-arg-before="-I$root/scripts/tidy-shims" \
  "^$root/(bench|cli|color|engine|fuzz|host|resources|rig|shell|sim|tests)/" >build/release/tidy.log 2>&1 || {
  grep -E "(warning|error):" build/release/tidy.log | sort -u >&2
  echo "tidy: clang-tidy reported the findings above (whole log: build/release/tidy.log)" >&2
  exit 1
}
echo "tidy: no findings"
