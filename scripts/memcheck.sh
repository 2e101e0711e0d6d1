#!/usr/bin/env bash
# Runs the tool under valgrind memcheck on two example scenes: any leak or invalid access fails.
# Skipped, with a message, where valgrind is not installed.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v valgrind >/dev/null; then
  echo "memcheck: valgrind is not installed; skipped"
  exit 0
fi
tool=build/release/cli/chainrig
[ -x "$tool" ] || { echo "memcheck: build the release preset first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for example in zigzag reveal; do
  echo "== memcheck $example =="
  valgrind --tool=memcheck --error-exitcode=99 --leak-check=full --show-leak-kinds=definite,indirect,possible \
    --errors-for-leak-kinds=definite,indirect,possible --quiet \
    "$tool" build "examples/$example.json" -o "$work/$example" --clock 1700000000 >/dev/null
done
echo "memcheck: no leak, no invalid access"
