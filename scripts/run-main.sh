#!/usr/bin/env bash
# Installs what is missing, builds the effect and the tool, and builds the helix example rig.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
tool=build/release/cli/chainrig
"$tool" about
echo
"$tool" build examples/helix.json -o out/helix
