#!/usr/bin/env bash
# Builds basify for Windows with MinGW-w64 and tests it under Wine:
#   1. the cross build (build-windows/, warnings as errors): basify.exe, its unit tests
#      run through CTest's cross-compiling emulator, and the zip package;
#   2. a native build (build-windows-e2e/) of the end-to-end tests, which start
#      basify.exe under Wine in 80 x 25 pseudo-terminals read by libvterm;
#   3. clang-tidy on the Windows sources (one test), and the benchmark under Wine, which
#      prints figures and fails only when it cannot run.
# Every step runs even when one before it failed. Each failure is named on a line
# "windows failed: ...", and the last line adds everything up:
#   windows tests: N passed, N failed, N skipped
# scripts/test.sh adds these to its own. The Wine processes it started are ended at the end.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
# What scripts/deps.sh says names the script the user ran, the first of those that run
# one another.
export BASIFY_SCRIPT=${BASIFY_SCRIPT:-$0}
"$here/scripts/deps.sh" windows || exit 1
jobs=$(nproc)
cross="$here/build-windows"
native="$here/build-windows-e2e"
prefix="$cross/wine-prefix"
started=$(date +%s)

trap '"$here/scripts/wine-run.sh" "$prefix" --stop' EXIT

# The counts, fail and run_ctest.
# shellcheck source=scripts/ctest-counts.sh
source "$here/scripts/ctest-counts.sh"

echo "== windows: cross build (MinGW-w64)"
cross_built=false
if cmake -S "$here" -B "$cross" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBASIFY_WERROR=ON -DBASIFY_TESTS=ON \
    -DBASIFY_BENCH=ON >/dev/null && cmake --build "$cross" -j "$jobs"; then
  cross_built=true
fi

if $cross_built; then
  # Made once (about 10 s), then every program under Wine starts in it at once.
  echo "== windows: Wine prefix"
  "$here/scripts/wine-run.sh" "$prefix" --start
  echo "== windows: unit tests and the zip package, under Wine"
  # Now and then Wine fails to start a program at all: the test's process ends within
  # milliseconds having printed nothing, not even GoogleTest's first line (seen once in
  # several full runs, never when repeated by hand). So each test may start a second
  # time; one that fails twice still fails, and every first failure is named below.
  run_ctest "$cross" --repeat until-pass:2
  grep -E '\*\*\*(Failed|Exception)' "$cross/ctest.log" |
    sed 's/^/windows: needed a second start: /' || true

  echo "== windows: end-to-end tests of basify.exe under Wine"
  if cmake -S "$here" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DBASIFY_WERROR=ON -DBASIFY_SANITIZE=OFF -DBASIFY_TESTS=ON -DBASIFY_E2E=ON \
      -DBASIFY_BENCH=ON -DBASIFY_FUZZ=OFF -DBASIFY_WINDOWS_PROGRAM="$cross/basify.exe" \
      -DBASIFY_WINE_PREFIX="$prefix" >/dev/null &&
    cmake --build "$native" -j "$jobs" --target basify_windows_e2e_tests wine_startup_bench; then
    run_ctest "$native" -L windows_e2e
  else
    fail "build-windows-e2e: the build failed, so none of its tests ran"
  fi

  echo "== windows: static checks"
  if "$here/scripts/static-checks-windows.sh" "$cross"; then
    passed=$((passed + 1))
  else
    fail "static checks of the Windows sources (see above)"
  fi

  echo "== windows: benchmark under Wine"
  if [ ! -x "$native/bench/windows/wine_startup_bench" ] ||
    ! "$native/bench/windows/wine_startup_bench"; then
    fail "benchmark wine_startup_bench did not run to its end"
  fi
else
  fail "build-windows: the cross build failed, so none of its tests ran"
fi

echo "windows part: $(($(date +%s) - started)) s"
for line in "${failures[@]}"; do
  echo "windows failed: $line"
done
echo "windows tests: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
