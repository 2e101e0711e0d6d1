#!/usr/bin/env bash
# Builds one example scene and checks the tool's exit status and the dump it leaves.
set -u
tool=$1 scene=$2 out=$3 expected=$4
rm -rf "$out"
"$tool" build "$scene" -o "$out" --clock 1700000000
status=$?
if [ "$status" -ne "$expected" ]; then
  echo "exit status $status, expected $expected" >&2
  exit 1
fi
dump="$out/project.json"
[ -f "$dump" ] || { echo "no dump written" >&2; exit 1; }
grep -q '"leaks": \[\]' "$dump" || { echo "the effect still holds references" >&2; exit 1; }
grep -q '"misuses": \[\]' "$dump" || { echo "the effect misused the host" >&2; exit 1; }
if [ "$expected" -eq 0 ]; then
  grep -q '"closed": true' "$dump" || { echo "the undo group was not closed" >&2; exit 1; }
fi
echo "ok: $(basename "$scene")"
