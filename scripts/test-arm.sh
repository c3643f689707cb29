#!/usr/bin/env bash
# Builds basify for arm64 and armhf with Debian's cross compilers and tests it under
# qemu-user. For each architecture:
#   1. the cross build (build-<arch>/, warnings as errors): basify, its unit tests run
#      through CTest's cross-compiling emulator (qemu-user), and the benchmarks;
#   2. a native build (build-<arch>-e2e/) of the end-to-end tests, which start that
#      basify under qemu-user (build-<arch>/basify-under-qemu) in 80 x 25
#      pseudo-terminals read by libvterm, and of the start-up benchmark;
#   3. the Debian package of that architecture (build-<arch>-package/): lintian clean,
#      installed as a foreign architecture, run under qemu-user, removed (one test);
#   4. the benchmarks under qemu-user, which print figures and fail only when they
#      cannot run: start-up to the first prompt, the painter's first screen, the files.
# Every step runs even when one before it failed. Each failure is named on a line
# "arm failed: ...", each skip outside ctest on a line "arm skipped: ...", and the last
# line adds everything up:
#   arm tests: N passed, N failed, N skipped
# scripts/test.sh adds these to its own.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
# What scripts/deps.sh says names the script the user ran, the first of those that run
# one another.
export BASIFY_SCRIPT=${BASIFY_SCRIPT:-$0}
"$here/scripts/deps.sh" arm || exit 1
jobs=$(nproc)
started=$(date +%s)

# The counts, fail, run_ctest and count_check.
# shellcheck source=scripts/ctest-counts.sh
source "$here/scripts/ctest-counts.sh"

# One architecture: its Debian name and its toolchain file.
test_architecture() {
  local arch=$1
  local toolchain=$2
  local cross="$here/build-$arch"
  local native="$here/build-$arch-e2e"
  local arch_started
  arch_started=$(date +%s)

  echo "== $arch: cross build"
  if ! cmake -S "$here" -B "$cross" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBASIFY_WERROR=ON -DBASIFY_SANITIZE=OFF \
      -DBASIFY_TESTS=ON -DBASIFY_E2E=OFF -DBASIFY_FUZZ=OFF -DBASIFY_BENCH=ON >/dev/null ||
    ! cmake --build "$cross" -j "$jobs"; then
    fail "build-$arch: the cross build failed, so none of its tests ran"
    return
  fi

  echo "== $arch: unit tests under qemu-user"
  run_ctest "$cross"

  echo "== $arch: end-to-end tests of basify under qemu-user"
  if cmake -S "$here" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DBASIFY_WERROR=ON -DBASIFY_SANITIZE=OFF -DBASIFY_TESTS=ON -DBASIFY_E2E=ON \
      -DBASIFY_BENCH=ON -DBASIFY_FUZZ=OFF \
      -DBASIFY_PROGRAM_UNDER_TEST="$cross/basify-under-qemu" >/dev/null &&
    cmake --build "$native" -j "$jobs" --target basify_e2e_tests basify_fault_tests interpreter_tests qbjc_tests startup_bench; then
    run_ctest "$native" -L "e2e|interpreter|qbjc"
  else
    fail "build-$arch-e2e: the build failed, so none of its tests ran"
  fi

  echo "== $arch: the Debian package"
  local package_log="$here/build-$arch/package-check.log"
  "$here/scripts/package-check.sh" "$here/build-$arch-package" "$toolchain" 2>&1 |
    tee "$package_log"
  count_check "the $arch package check" "${PIPESTATUS[0]}" "$package_log"

  echo "== $arch: benchmarks under qemu-user"
  if [ ! -x "$native/bench/startup_bench" ] ||
    ! "$native/bench/startup_bench" "$cross/basify-under-qemu" "$cross/run-under-qemu" \
      "$cross/bench/startup_bench"; then
    fail "benchmark startup_bench of $arch did not run to its end"
  fi
  local bench
  for bench in console_bench files_bench; do
    if ! "$cross/run-under-qemu" "$cross/bench/$bench"; then
      fail "benchmark $bench of $arch did not run to its end"
    fi
  done
  echo "$arch part: $(($(date +%s) - arch_started)) s"
}

test_architecture arm64 "$here/cmake/aarch64-linux-gnu.cmake"
test_architecture armhf "$here/cmake/arm-linux-gnueabihf.cmake"

echo "arm part: $(($(date +%s) - started)) s"
for line in "${failures[@]}"; do
  echo "arm failed: $line"
done
for line in "${skips[@]}"; do
  echo "arm skipped: $line"
done
echo "arm tests: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
