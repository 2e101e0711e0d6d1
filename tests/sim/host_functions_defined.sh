#!/usr/bin/env bash
# Every function the substitute host lists is one it defines: a fault plan may name only listed
# functions, so a listed one that nothing runs would take a plan that can never fire.
set -euo pipefail
host=$1
listed=$(sed -n 's/^ *"\([A-Za-z0-9_]*\)",$/\1/p' "$host/host_functions.h")
[ -n "$listed" ] || { echo "no functions found in $host/host_functions.h" >&2; exit 1; }
missing=0
for name in $listed; do
  if ! grep -qzE "Host(Call|Release)\([^\"]*\"$name\"" "$host"/*.cpp; then
    echo "$name is listed in host_functions.h, but no HostCall or HostRelease runs it" >&2
    missing=1
  fi
done
exit $missing
