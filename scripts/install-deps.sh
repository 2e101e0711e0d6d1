#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config googletest libgtest-dev libbenchmark-dev nlohmann-json3-dev clang-format
  clang-tidy
  libmozjs-102-dev node-acorn libcairo2-dev libfontconfig-dev fonts-dejavu-core libstb-dev
  clang-14 libclang-rt-14-dev valgrind)
missing=()
# Also linked: GoogleTest's mocks by the tests and CLI11 by the tool; the tests run python3 and
# make a locale with a decimal comma from the locale sources.
packages+=(libgmock-dev libcli11-dev python3 locales)
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if [ "${#missing[@]}" -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
