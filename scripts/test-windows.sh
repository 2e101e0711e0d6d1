#!/usr/bin/env bash
# Cross-builds the Windows library Chainrig.aex, the tool and the tests with mingw-w64, checks the
# library's exports, imports and property list, runs the tests under Wine, builds every example
# with the Windows tool to compare its dump with the Linux tool's, and checks that its eval,
# preview and view commands say they are not available and that its help does not list them.
# Installs the cross compiler and Wine when they are missing and the user is root; otherwise, when
# they are missing, says so and skips.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++-mingw-w64-x86-64-posix wine64)
clock=1700000000

have_tools() {
  command -v x86_64-w64-mingw32-g++-posix >/dev/null &&
    { command -v wine64 >/dev/null || [ -x /usr/lib/wine/wine64 ] || command -v wine >/dev/null; }
}

if ! have_tools; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "windows: skipped: the mingw-w64 cross compiler or Wine is missing, and installing needs root"
    echo "windows: to run it: apt-get install --no-install-recommends ${packages[*]}"
    exit 0
  fi
  echo "windows: installing ${packages[*]}"
  if ! { apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${packages[@]}" \
      >/dev/null; } || ! have_tools; then
    echo "windows: skipped: ${packages[*]} could not be installed"
    exit 0
  fi
fi

jobs=$(nproc)
started=$SECONDS
phase() { echo "windows: $1 ($((SECONDS - started)) s)"; }

phase "configure"
cmake --preset windows >/dev/null
build=build/windows
wine=$(sed -n 's/^CHAINRIG_WINE:FILEPATH=//p' "$build/CMakeCache.txt")
if [ -z "$wine" ] || [ ! -x "$wine" ]; then
  echo "windows: Wine was not found when the build was configured" >&2
  exit 1
fi
# The same prefix and settings as the emulator that the toolchain file gives CMake and ctest.
run_windows() { WINEPREFIX="$PWD/$build/wine-prefix" WINEDEBUG=-all "$wine" "$@"; }
# Wine's first start creates the prefix; done once here, so that programs started in parallel
# later find it ready.
if [ ! -f "$build/wine-prefix/system.reg" ]; then
  phase "creating the Wine prefix"
  run_windows wineboot -i >"$build/wine-prefix.log" 2>&1
fi

phase "build"
cmake --build --preset windows -j "$jobs"

phase "tests under Wine"
ctest --preset windows -j "$jobs"

# The Linux dumps come from the release build of the same sources.
phase "examples, Linux and Windows"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target chainrig_cli
out=$build/examples
rm -rf "$out"
mkdir -p "$out"
failed=0
for scene in examples/*.json; do
  name=$(basename "$scene" .json)
  set +e
  build/release/cli/chainrig build "$scene" -o "$out/linux/$name" --clock "$clock" \
    >"$out/$name.linux.log" 2>&1
  linux_status=$?
  run_windows "$build/cli/chainrig.exe" build "$scene" -o "$out/windows/$name" --clock "$clock" \
    >"$out/$name.windows.log" 2>&1
  windows_status=$?
  set -e
  if [ "$linux_status" -ne "$windows_status" ]; then
    echo "windows: $name: exit status $windows_status, on Linux $linux_status" >&2
    cat "$out/$name.windows.log" >&2
    failed=1
  elif ! python3 scripts/compare-dumps.py "$out/linux/$name/project.json" \
    "$out/windows/$name/project.json"; then
    failed=1
  fi
done
# The panel's picture: the same stb writer on both sides, so the same file.
build/release/cli/chainrig banner "$out/linux/panel.png" >/dev/null
run_windows "$build/cli/chainrig.exe" banner "$out/windows/panel.png" >/dev/null
if ! cmp -s "$out/linux/panel.png" "$out/windows/panel.png"; then
  echo "windows: the Windows tool's panel picture differs from the Linux tool's" >&2
  failed=1
fi
# The Windows tool is built without the expression engine and cairo: eval, preview and view say so,
# write nothing, and the list of commands leaves them out.
expect_unavailable() {  # what the message says is not available, then the command line
  local what=$1 message status
  shift
  set +e
  message=$(run_windows "$build/cli/chainrig.exe" "$@" 2>&1 >/dev/null)
  status=$?
  set -e
  if [ "$status" -ne 4 ] || [[ "$message" != *"$what not available in the Windows tool"* ]]; then
    echo "windows: $1: exit $status, expected 4 and a message that $what not available" \
      "($message)" >&2
    exit 1
  fi
}
expect_unavailable "pictures are" preview examples/zigzag.json -o "$out/preview.png"
[ ! -e "$out/preview.png" ] || { echo "windows: preview wrote a picture" >&2; exit 1; }
expect_unavailable "evaluation is" eval "$out/linux/reveal/project.json" --time 1.5 --json
expect_unavailable "evaluation is" eval examples/zigzag.json --frames 0:1:3
expect_unavailable "the 3-D page is" view examples/zigzag.json -o "$out/view.html"
[ ! -e "$out/view.html" ] || { echo "windows: view wrote a page" >&2; exit 1; }
# The list runs from "Commands:" to the blank line after it; Windows ends its lines with CR LF.
commands=$(run_windows "$build/cli/chainrig.exe" help | tr -d '\r' | sed -n '/^Commands:/,/^$/p')
if [[ "$commands" != *"build"* ]] || [[ "$commands" == *"eval"* ]] ||
  [[ "$commands" == *"preview"* ]] || grep -qE '^ +view ' <<<"$commands"; then
  echo "windows: the help's list of commands should hold build, and not eval, preview or view:" \
    "$commands" >&2
  exit 1
fi
if [ "$failed" -ne 0 ]; then
  echo "windows: the Windows tool's dumps differ from the Linux tool's" >&2
  exit 1
fi
phase "done"
