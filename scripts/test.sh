#!/usr/bin/env bash
# Builds basify and runs every test: a build with warnings as errors, then the same
# suite under AddressSanitizer and UBSan.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/deps.sh"
jobs=$(nproc)

run_suite() {
  local folder=$1
  shift
  echo "== $folder: configure and build"
  cmake -S "$here" -B "$here/$folder" -G Ninja -DBASIFY_WERROR=ON "$@" >/dev/null
  cmake --build "$here/$folder" -j "$jobs"
  echo "== $folder: tests"
  (cd "$here/$folder" && ctest --output-on-failure -j "$jobs" --timeout 300)
}

run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_suite build-sanitize -DCMAKE_BUILD_TYPE=Debug -DBASIFY_SANITIZE=ON -DBASIFY_BENCH=OFF

# ---------------------------------------------------------------------------------------
# Fuzzing, static checks and benchmarks.
# Each fuzz target runs for FUZZ_SECONDS (30 by default) and fails on any finding; the
# static checks (clang-tidy, cppcheck, a conversion under valgrind) use the plain build
# above; the benchmarks only print their figures.
echo "== fuzzing"
"$here/scripts/fuzz.sh"
echo "== static checks"
"$here/scripts/static-checks.sh" "$here/build"
echo "== benchmarks"
"$here/build/bench/console_bench"
"$here/build/bench/files_bench"
"$here/build/bench/startup_bench"
