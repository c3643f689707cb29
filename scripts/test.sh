#!/usr/bin/env bash
# Builds basify and runs every test: a build with warnings as errors (build/), the same
# suite under AddressSanitizer and UBSan (build-sanitize/), the fuzz targets, the static
# checks, the Debian package check and the benchmarks; then the Windows build under Wine
# (scripts/test-windows.sh), and the arm64 and armhf builds under qemu-user
# (scripts/test-arm.sh), whose tests count one by one.
#
# Each build folder is configured with every option its run relies on, so a folder that
# scripts/run.sh or a person configured differently before is put right. Every step runs
# even when one before it failed, and shows as one line with its result, its time and
# its counts; its whole output is in build/logs/<step>.log, and the end of that log is
# shown under a step that failed (scripts/test-steps.sh). The summary at the end names
# each failure and each skipped test with its reason, gives the build folders' sizes,
# and its last line adds everything up:
#   tests: N passed, N failed, N skipped
# where the Release build, the fuzzing, the static checks and the package check count as
# one test each. A step is one line below: run_suite, run_check or run_part.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
# What scripts/deps.sh says names the script the user ran, the first of those that run
# one another.
export BASIFY_SCRIPT=${BASIFY_SCRIPT:-$0}
# Every set that this script and the scripts it runs need, asked for at once: an ordinary
# user is shown all that is missing in one block of commands, before anything is built.
needed_sets=(test windows locales arm)
"$here/scripts/deps.sh" "${needed_sets[@]}" || exit 1
jobs=$(nproc)
started=$SECONDS

# The counts, fail, run_ctest and count_check.
# shellcheck source=scripts/ctest-counts.sh
source "$here/scripts/ctest-counts.sh"
# step, which runs one step on one line, its output in its log, and folder_sizes.
# shellcheck source=scripts/test-steps.sh
source "$here/scripts/test-steps.sh"

# Skipped tests of the last ctest run in $1 with the first line of the reason each gave:
# "name: reason". The reason is the line after gtest's "file:line: Skipped".
skip_reasons() {
  awk '
    /^[0-9]+\/[0-9]+ Testing: / { name = $0; sub(/^[0-9]+\/[0-9]+ Testing: /, "", name); next }
    /^\[  SKIPPED \] .* \([0-9]+ ms\)$/ { skipped[name] = 1 }
    grab { if ($0 !~ /^\[  SKIPPED \]/) reason[name] = $0; grab = 0; next }
    / Skipped$/ { grab = 1; next }
    END {
      for (n in skipped) {
        print n ": " (n in reason && reason[n] != "" ? reason[n] : "(no reason given)")
      }
    }' "$1/Testing/Temporary/LastTest.log" | sort
}

# A build folder's suite, configured with the options given, built and run: one step.
run_suite() {
  step "$1" suite "$@"
}

suite() {
  local folder=$1
  shift
  local build="$here/$folder"
  echo "== $folder: configure and build"
  if ! cmake -S "$here" -B "$build" -G Ninja -DBASIFY_WERROR=ON -DBASIFY_TESTS=ON \
      -DBASIFY_E2E=ON -DBASIFY_FUZZ=OFF "$@" >/dev/null ||
    ! cmake --build "$build" -j "$jobs"; then
    fail "$folder: the build failed, so none of its tests ran"
    return
  fi
  echo "== $folder: tests"
  run_ctest "$build" || return
  local line
  while IFS= read -r line; do
    skips+=("$folder: $line")
  done < <(skip_reasons "$build")
}

# A whole-run check, counted as one test: its name, then the command. A check that
# exits with status 77 was skipped, and its last line of output says why.
run_check() {
  step "$1" check "$@"
}

check() {
  local name=$1
  shift
  local status=0
  "$@" || status=$?
  count_check "$name" "$status" "$logs/$name.log"
}

# Each suite's ctest runs the machine tests too (label machines): the bbc and spectrum
# listings in brandy and fuse-sdl, each under an X server of its own, side by side.
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBASIFY_SANITIZE=OFF -DBASIFY_BENCH=ON
run_suite build-sanitize -DCMAKE_BUILD_TYPE=Debug -DBASIFY_SANITIZE=ON -DBASIFY_BENCH=OFF

# Everything built once more as Release with warnings as errors, and not run: the
# optimiser sees warnings (GCC 12's -Wrestrict) that the builds above do not.
release_build() {
  cmake -S "$here" -B "$here/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBASIFY_WERROR=ON -DBASIFY_TESTS=ON -DBASIFY_E2E=ON -DBASIFY_BENCH=ON \
    -DBASIFY_SANITIZE=OFF -DBASIFY_FUZZ=OFF >/dev/null &&
    cmake --build "$here/build-release" -j "$jobs"
}
run_check release-build release_build

# Each fuzz target runs for FUZZ_SECONDS (30 by default) and fails on any finding; the
# static checks (clang-tidy, cppcheck, a conversion under valgrind) use the plain build
# above; the package check builds, checks, installs and removes the Debian package.
run_check fuzzing "$here/scripts/fuzz.sh"
run_check static-checks "$here/scripts/static-checks.sh" "$here/build"
run_check package "$here/scripts/package-check.sh" "$here/build-package"
# src/ compiled against POSIX.1-2008 and XSI only, so that no Linux-only call slips in.
run_check strict-posix "$here/scripts/strict-posix.sh" "$here/build-strict-posix"

# The benchmarks print figures (in build/logs/benchmarks.log) and judge nothing, but one
# that cannot run is a fault (command_line_bench also fails when basify's listing is not
# its yardstick's, since its ratios then compare different work).
benchmarks() {
  local bench
  for bench in console_bench files_bench pattern_bench startup_bench command_line_bench; do
    echo "== $bench"
    if ! "$here/build/bench/$bench"; then
      fail "benchmark $bench did not run to its end"
    fi
  done
}
step benchmarks benchmarks

# Runs scripts/test-$1.sh, its output kept in $2/test-$1.log, and adds up what it
# reports: the counts of its closing line "$1 tests: N passed, N failed, N skipped", its
# lines "$1 failed: ..." and "$1 skipped: ...", and the reasons of the tests skipped in
# its ctest runs, read from the build folders named after $2.
run_part() {
  step "$1" part "$@"
}

part() {
  local part=$1 log_folder=$2
  shift 2
  mkdir -p "$here/$log_folder"
  local log="$here/$log_folder/test-$part.log"
  "$here/scripts/test-$part.sh" 2>&1 | tee "$log"
  local status=${PIPESTATUS[0]}
  local counts
  counts=$(sed -n "s/^$part tests: \([0-9]*\) passed, \([0-9]*\) failed, \([0-9]*\) skipped\$/\1 \2 \3/p" \
    "$log" | tail -n 1)
  if [ -z "$counts" ]; then
    fail "$part: scripts/test-$part.sh gave no counts (exit status $status)"
    return
  fi
  local part_passed part_failed part_skipped line folder
  read -r part_passed part_failed part_skipped <<<"$counts"
  passed=$((passed + part_passed))
  failed=$((failed + part_failed))
  skipped=$((skipped + part_skipped))
  while IFS= read -r line; do
    failures+=("$part: $line")
  done < <(sed -n "s/^$part failed: //p" "$log")
  while IFS= read -r line; do
    skips+=("$part: $line")
  done < <(sed -n "s/^$part skipped: //p" "$log")
  for folder in "$@"; do
    if [ -f "$here/$folder/Testing/Temporary/LastTest.log" ]; then
      while IFS= read -r line; do
        skips+=("$folder: $line")
      done < <(skip_reasons "$here/$folder")
    fi
  done
}

# The Windows build under Wine: its unit and end-to-end tests, the zip package, its
# static checks and its benchmark.
run_part windows build-windows build-windows build-windows-e2e

# arm64 and armhf, cross-built and run under qemu-user: their unit and end-to-end tests,
# their packages and benchmarks.
run_part arm build-arm64 build-arm64 build-arm64-e2e build-armhf build-armhf-e2e

# What this run measured, so that no figure has to be taken on trust: its time, and the
# size of each build folder (also in build/logs/folder-sizes.log).
sizes=$(folder_sizes)
echo
echo "The output of each step: build/logs/<step>.log (the benchmarks' figures in"
echo "benchmarks.log). This run took $((SECONDS - started)) s; the build folders take" \
  "$(awk '{ total += $1 } END { printf "%.1f GB", total / 1024 }' <<<"$sizes"):"
awk '{ printf "  %-22s %6d MB\n", $2 "/", $1 }' <<<"$sizes" | tee "$logs/folder-sizes.log"
echo
for line in "${failures[@]}"; do
  echo "failed: $line"
done
for line in "${skips[@]}"; do
  echo "skipped: $line"
done
echo "tests: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
