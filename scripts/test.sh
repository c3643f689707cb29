#!/usr/bin/env bash
# Builds basify and runs every test: a build with warnings as errors, then the same
# suite under AddressSanitizer and UBSan.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/deps.sh"
"$here/scripts/locales.sh"
jobs=$(nproc)

run_suite() {
  local folder=$1
  shift
  echo "== $folder: configure and build"
  cmake -S "$here" -B "$here/$folder" -G Ninja -DBASIFY_WERROR=ON "$@" >/dev/null
  cmake --build "$here/$folder" -j "$jobs"
  echo "== $folder: tests"
  local log="$here/$folder/ctest.log"
  (cd "$here/$folder" && ctest --output-on-failure -j "$jobs" --timeout 300) | tee "$log"
  # ctest: "100% tests passed, 0 tests failed out of 391"
  local total failed skipped
  total=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n 1)
  failed=$(sed -n 's/.*passed, \([0-9]*\) tests* failed out of.*/\1/p' "$log" | tail -n 1)
  skipped=$(grep -c '(Skipped)' "$log" || true)
  all_passed=$((all_passed + total - failed - skipped))
  all_failed=$((all_failed + failed))
  all_skipped=$((all_skipped + skipped))
}

all_passed=0
all_failed=0
all_skipped=0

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

echo "tests: $all_passed passed, $all_failed failed, $all_skipped skipped"
