#!/usr/bin/env bash
# Installs the Debian packages of one or more sets, those of them that are missing:
#
#   scripts/deps.sh run       what building and running basify needs (scripts/run.sh)
#   scripts/deps.sh test      that and what the tests, fuzzing, static checks, benchmarks and
#                             the package check need (scripts/test.sh, CI)
#   scripts/deps.sh windows   what the Windows build and its tests under Wine need
#                             (scripts/test-windows.sh)
#   scripts/deps.sh locales   Debian's `locales`, whose localedef makes the 8-bit locale
#                             of the character-set tests (scripts/locales.sh)
#   scripts/deps.sh arm       what the arm64 and armhf builds, their tests under qemu-user
#                             and their packages need (scripts/test-arm.sh); it makes dpkg
#                             know the architectures arm64 and armhf (dpkg --add-architecture)
#
# Several sets may be named at once. As root it runs apt-get; otherwise it uses sudo when
# there is one; otherwise it prints the commands it would run, to be run as root, and
# stops. With --print first it installs nothing and prints only those commands, on one
# line (nothing when no package is missing), for a script that adds a step of its own.
set -euo pipefail

# Building and running: a C++20 compiler, CMake and Ninja.
run_packages=(build-essential cmake ninja-build)

# Everything else scripts/test.sh runs.
test_packages=(
  # the unit and end-to-end tests, the benchmarks
  pkg-config googletest libgtest-dev libgmock-dev libvterm-dev libbenchmark-dev
  # fuzzing (clang's libFuzzer and sanitizer run times)
  clang libclang-rt-14-dev
  # static checks
  clang-format clang-tidy cppcheck valgrind
  # the Debian package: building it, lintian, its manual page
  dpkg-dev file lintian man-db
  # a BASIC interpreter of the line-numbered family, which runs the gwbasic listings
  python3-pcbasic
)

# The Windows build: the MinGW-w64 cross compilers (the -posix ones, whose C++ library has
# the threads GoogleTest needs), Wine, GoogleTest's sources (built with the cross
# compiler), libvterm for the end-to-end tests that read Wine's console, and clang-tidy
# for the static checks of the Windows sources. Measured: about 20 s and 230 MB for Wine
# and the compilers.
windows_packages=(cmake ninja-build pkg-config g++ g++-mingw-w64-x86-64-posix wine wine64
  googletest libgtest-dev libgmock-dev libvterm-dev clang-tidy)

locales_packages=(locales)

# The ARM builds: Debian's cross compilers, qemu-user, GoogleTest's sources (built with
# the cross compilers), and from each ARM architecture, as Debian's multiarch packages,
# libvterm for the unit tests that read a painted screen and the C library and libgcc
# that dpkg-shlibdeps reads the packages' dependencies from. The end-to-end tests are
# native (libvterm, GoogleTest) and start the ARM basify under qemu; the package check
# needs what the native one does. Measured: about 115 MB to fetch and 500 MB installed,
# most of it the two cross compilers and qemu-user.
arm_architectures=(arm64 armhf)
arm_packages=(cmake ninja-build pkg-config g++ g++-aarch64-linux-gnu g++-arm-linux-gnueabihf
  qemu-user googletest libgtest-dev libgmock-dev libvterm-dev
  libvterm-dev:arm64 libc6:arm64 libgcc-s1:arm64 libvterm-dev:armhf libc6:armhf libgcc-s1:armhf
  dpkg-dev file lintian man-db)

usage() {
  echo "usage: scripts/deps.sh [--print] run|test|windows|locales|arm..." >&2
  exit 2
}

print_only=false
if [ $# -gt 0 ] && [ "$1" = --print ]; then
  print_only=true
  shift
fi
[ $# -ge 1 ] || usage
packages=()
architectures=() # the foreign architectures the sets' packages come from
for set in "$@"; do
  case $set in
    run) packages+=("${run_packages[@]}") ;;
    test) packages+=("${run_packages[@]}" "${test_packages[@]}") ;;
    windows) packages+=("${windows_packages[@]}") ;;
    locales) packages+=("${locales_packages[@]}") ;;
    arm)
      packages+=("${arm_packages[@]}")
      architectures+=("${arm_architectures[@]}")
      ;;
    *) usage ;;
  esac
done

if ! command -v dpkg-query >/dev/null 2>&1; then
  $print_only && exit 0
  echo "scripts/deps.sh: no dpkg here, so nothing is installed; make sure you have what" \
    "these Debian packages hold: ${packages[*]}" >&2
  exit 0
fi

# Each missing package once, in the order the sets name them.
declare -A seen=()
missing=()
for p in "${packages[@]}"; do
  [ -n "${seen[$p]:-}" ] && continue
  seen[$p]=1
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

update=(apt-get update)
# A foreign architecture dpkg does not know yet is added before the update.
new_architectures=()
for architecture in "${architectures[@]}"; do
  if ! dpkg --print-foreign-architectures | grep -qx "$architecture"; then
    new_architectures+=("$architecture")
  fi
done
if [ ${#new_architectures[@]} -gt 0 ]; then
  add_architectures="for a in ${new_architectures[*]}; do dpkg --add-architecture \$a; done && "
else
  add_architectures=""
fi
install=(apt-get install -y --no-install-recommends "${missing[@]}")

if $print_only; then
  echo "$add_architectures${update[*]} && ${install[*]}"
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "basify needs these Debian packages: ${missing[*]}" >&2
  echo "Install them as root with:" >&2
  echo "  $add_architectures${update[*]} && ${install[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
# No question may wait for an answer when nobody is there to give one (CI has no input).
export DEBIAN_FRONTEND=noninteractive
for architecture in "${new_architectures[@]}"; do
  "${as_root[@]}" dpkg --add-architecture "$architecture"
done
"${as_root[@]}" "${update[@]}"
"${as_root[@]}" "${install[@]}"
