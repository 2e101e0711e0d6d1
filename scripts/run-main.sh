#!/usr/bin/env bash
# Installs what is missing, builds the effect and the tool, and runs the tool.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
tool=build/release/cli/chainrig
"$tool" params
echo
"$tool" about
