#!/usr/bin/env bash
# Fails when any of our C++ sources differs from .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files -co --exclude-standard -- '*.h' '*.cpp' | while read -r f; do [ -f "$f" ] && echo "$f"; done)
if [ "${#files[@]}" -gt 0 ]; then
  clang-format --dry-run -Werror "${files[@]}"
fi
echo "format: ${#files[@]} files checked"
