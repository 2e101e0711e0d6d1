#!/usr/bin/env bash
# The tool at scale, in one run: for rigs of 100 to 30,000 segments and projects of 10,000 and
# 20,000 folders (flat and nested), the Create press alone and the whole `chainrig build`, with
# wall time, peak memory and dump size. Arguments go to the benchmark (see bench/tool_bench.cpp),
# e.g. --segments 300,3000 or --brief. Builds the bench preset first.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$(nproc)" >/dev/null
build/bench/bench/chainrig_tool_bench "$@"
