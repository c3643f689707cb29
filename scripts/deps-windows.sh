#!/usr/bin/env bash
# Installs what the Windows build of basify and its tests under Wine need on Debian,
# when it is missing: the MinGW-w64 cross compilers (the -posix ones, whose C++ library
# has the threads GoogleTest needs), Wine, GoogleTest's sources (built with the cross
# compiler) and, for the end-to-end tests that read Wine's console, libvterm; clang-tidy
# for the static checks of the Windows sources.
# As root it runs apt-get; otherwise it uses sudo when there is one; otherwise it prints
# the install line and stops. Measured: about 20 s and 230 MB for Wine and the compilers.
set -euo pipefail

packages=(cmake ninja-build pkg-config g++ g++-mingw-w64-x86-64-posix wine wine64
  googletest libgtest-dev libgmock-dev libvterm-dev clang-tidy)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "basify's Windows build needs these Debian packages: ${missing[*]}" >&2
  echo "Install them as root with:" >&2
  echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
