#!/usr/bin/env bash
# Builds the libFuzzer targets with clang 14 and runs each for a bounded time from its seed corpus
# in fuzz/corpus (new inputs go to a scratch folder, not into the repository). A crash, a leak or
# a failed check stops the script with the input libFuzzer saved. FUZZ_SECONDS sets the time per
# target (default 20). Skipped, with a message, where clang 14 or its fuzzer runtime is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-20}
if ! command -v clang++-14 >/dev/null || ! dpkg-query -W -f='${Status}' libclang-rt-14-dev 2>/dev/null | grep -q "install ok installed"; then
  echo "fuzz: clang++-14 or libclang-rt-14-dev is missing; skipped"
  exit 0
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

root=$(pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for target in scene_reader motion_path expression_text expression_engine; do
  mkdir -p "$scratch/$target"
  echo "== fuzz $target (${seconds}s) =="
  (cd "$scratch" && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp" \
    "$root/build/fuzz/fuzz/chainrig_fuzz_$target" \
    -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -max_len=65536 \
    -print_final_stats=1 "$scratch/$target" "$root/fuzz/corpus/$target" 2>"$scratch/$target.log") || {
    tail -n 60 "$scratch/$target.log"
    echo "fuzz $target: failed; the input is in $scratch (kept)"
    trap - EXIT
    exit 1
  }
  grep -E "^(Done|stat::number_of_executed_units)" "$scratch/$target.log" || true
done
