#!/usr/bin/env bash
# Installs the Debian packages of one set, those of them that are missing:
#
#   scripts/deps.sh run    what building and running basify needs (scripts/run.sh)
#   scripts/deps.sh test   that and what the tests, fuzzing, static checks, benchmarks and
#                          the package check need (scripts/test.sh, CI)
#
# As root it runs apt-get; otherwise it uses sudo when there is one; otherwise it prints
# the commands it would run, to be run as root, and stops.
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
)

usage() {
  echo "usage: scripts/deps.sh run|test" >&2
  exit 2
}

[ $# -eq 1 ] || usage
case $1 in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) usage ;;
esac

if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "scripts/deps.sh: no dpkg here, so nothing is installed; make sure you have what" \
    "these Debian packages hold: ${packages[*]}" >&2
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

update=(apt-get update)
install=(apt-get install -y --no-install-recommends "${missing[@]}")

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "basify needs these Debian packages: ${missing[*]}" >&2
  echo "Install them as root with:" >&2
  echo "  ${update[*]} && ${install[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
# No question may wait for an answer when nobody is there to give one (CI has no input).
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" "${update[@]}"
"${as_root[@]}" "${install[@]}"
