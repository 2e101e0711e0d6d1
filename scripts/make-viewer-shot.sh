#!/usr/bin/env bash
# Builds the tool and takes the README's picture of the 3-D page: the helix with a linear reveal at
# 5 s, turned a little from the host's default camera, in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target chainrig_cli
mkdir -p out docs
build/release/cli/chainrig view examples/helix_reveal.json -o out/viewer-helix.html --clock 1700000000
node viewer/screenshot.mjs out/viewer-helix.html docs/viewer-helix.png --size 1200x700 --time 5 \
  --drag 110,-25
echo "docs/viewer-helix.png"
