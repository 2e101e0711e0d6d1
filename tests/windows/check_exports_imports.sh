#!/usr/bin/env bash
# The library exports EntryPointFunc alone, under that exact name, and imports only DLLs that every
# 64-bit Windows system has: the kernel and the C runtime (msvcrt, or the UCRT and its api sets).
set -euo pipefail
objdump=$1 library=$2
dump=$("$objdump" -p "$library")

grep -Eq '^Magic[[:space:]]+020b' <<<"$dump" || { echo "not a PE32+ image" >&2; exit 1; }
grep -A8 '^Characteristics' <<<"$dump" | grep -qx $'\tDLL' || { echo "not a DLL" >&2; exit 1; }

# The name pointer table lists one "[ordinal] name" line per exported name.
exports=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" | sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p')
echo "exports: ${exports:-none}"
if [ "$exports" != "EntryPointFunc" ]; then
  echo "expected EntryPointFunc as the only export" >&2
  exit 1
fi

imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump")
echo "imports: $(paste -sd ' ' <<<"$imports")"
[ -n "$imports" ] || { echo "no import table found" >&2; exit 1; }
status=0
while read -r dll; do
  case "${dll,,}" in
    kernel32.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-crt-*.dll) ;;
    *) echo "imports $dll, which is not a system DLL" >&2; status=1 ;;
  esac
done <<<"$imports"
exit $status
