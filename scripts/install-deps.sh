#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing, and the 3-D page's npm
# packages from viewer/package-lock.json when they are missing or older than the lock file.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ pkg-config googletest libgtest-dev libbenchmark-dev nlohmann-json3-dev clang-format
  clang-tidy
  libmozjs-102-dev node-acorn libcairo2-dev libfontconfig-dev fonts-dejavu-core libstb-dev
  clang-14 libclang-rt-14-dev valgrind)
# Also linked: GoogleTest's mocks by the tests and CLI11 by the tool; the tests run python3 and
# make a locale with a decimal comma from the locale sources, and run the 3-D page in Chromium.
packages+=(libgmock-dev libcli11-dev python3 locales chromium)
# The page is bundled by Node: Debian's, unless the machine has a Node of its own.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  packages+=(nodejs npm)
fi
missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if [ "${#missing[@]}" -ne 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
  fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi

# The lock file names every package and its checksum; the copy beside node_modules says which lock
# file they were installed from.
stamp=viewer/node_modules/.installed-from-lock
if ! cmp -s viewer/package-lock.json "$stamp" 2>/dev/null; then
  echo "Installing the viewer's npm packages (npm ci)"
  (cd viewer && npm ci --no-audit --no-fund --loglevel=error)
  cp viewer/package-lock.json "$stamp"
fi
