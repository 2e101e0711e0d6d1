#!/usr/bin/env bash
# Builds the tool and draws the README's contact sheet: the helix with a linear reveal, from before
# its first key until after its last (7.8 s), as the default camera sees it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target chainrig_cli
mkdir -p docs
build/release/cli/chainrig preview examples/helix_reveal.json -o docs/helix-contact-sheet.png \
  --frames 0:8.25:12 --clock 1700000000
