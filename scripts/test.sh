#!/usr/bin/env bash
# Builds basify and runs every test: a build with warnings as errors (build/), the same
# suite under AddressSanitizer and UBSan (build-sanitize/), the fuzz targets, the static
# checks, the Debian package check and the benchmarks; then the Windows build under Wine
# (scripts/test-windows.sh), and the arm64 and armhf builds under qemu-user
# (scripts/test-arm.sh), whose tests count one by one.
#
# Each build folder is configured with every option its run relies on, so a folder that
# scripts/run.sh or a person configured differently before is put right. Every step runs
# even when one before it failed; the summary at the end names each failure and each
# skipped test with its reason, and its last line adds everything up:
#   tests: N passed, N failed, N skipped
# where the Release build, the fuzzing, the static checks and the package check count as
# one test each.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
# Every set that this script and the scripts it runs need, asked for at once: an ordinary
# user is shown all that is missing in one block of commands, before anything is built.
needed_sets=(test windows locales arm)
"$here/scripts/deps.sh" "${needed_sets[@]}" || exit 1
jobs=$(nproc)

all_passed=0
all_failed=0
all_skipped=0
failures=() # one line each: what failed
skips=()    # one line each: what was skipped, and why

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

run_suite() {
  local folder=$1
  shift
  local build="$here/$folder"
  echo "== $folder: configure and build"
  if ! cmake -S "$here" -B "$build" -G Ninja -DBASIFY_WERROR=ON -DBASIFY_TESTS=ON \
      -DBASIFY_E2E=ON -DBASIFY_FUZZ=OFF "$@" >/dev/null ||
    ! cmake --build "$build" -j "$jobs"; then
    all_failed=$((all_failed + 1))
    failures+=("$folder: the build failed, so none of its tests ran")
    return
  fi
  echo "== $folder: tests"
  local log="$build/ctest.log"
  (cd "$build" && ctest --no-tests=error --output-on-failure -j "$jobs" --timeout 300) |
    tee "$log"
  local status=${PIPESTATUS[0]}
  # ctest: "100% tests passed, 0 tests failed out of 391"
  local total failed skipped
  total=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n 1)
  failed=$(sed -n 's/.*passed, \([0-9]*\) tests* failed out of.*/\1/p' "$log" | tail -n 1)
  if [ -z "$total" ]; then
    all_failed=$((all_failed + 1))
    failures+=("$folder: ctest ran no test (exit status $status)")
    return
  fi
  skipped=$(grep -c '(Skipped)$' "$log" || true)
  all_passed=$((all_passed + total - failed - skipped))
  all_failed=$((all_failed + failed))
  all_skipped=$((all_skipped + skipped))
  local line
  # ctest lists what failed and what did not run as "\t 12 - name (Failed)".
  while IFS= read -r line; do
    failures+=("$folder: $line")
  done < <(sed -n 's/^\t *[0-9]* - //p' "$log" | grep -v ' (Skipped)$' || true)
  while IFS= read -r line; do
    skips+=("$folder: $line")
  done < <(skip_reasons "$build")
}

# A whole-run check, counted as one test: its name, then the command. A check that
# exits with status 77 was skipped, and its last line of output says why.
run_check() {
  local name=$1
  shift
  echo "== $name"
  local output="$here/build/$name.log"
  mkdir -p "$here/build"
  "$@" 2>&1 | tee "$output"
  local status=${PIPESTATUS[0]}
  if [ "$status" -eq 0 ]; then
    all_passed=$((all_passed + 1))
  elif [ "$status" -eq 77 ]; then
    all_skipped=$((all_skipped + 1))
    skips+=("$name: $(tail -n 1 "$output")")
  else
    all_failed=$((all_failed + 1))
    failures+=("$name (exit status $status; see above)")
  fi
}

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

# The benchmarks print figures and judge nothing, but one that cannot run is a fault.
echo "== benchmarks"
for bench in console_bench files_bench pattern_bench startup_bench; do
  if ! "$here/build/bench/$bench"; then
    all_failed=$((all_failed + 1))
    failures+=("benchmark $bench did not run to its end")
  fi
done

# The Windows build under Wine: its unit and end-to-end tests, the zip package, its
# static checks and its benchmark. Its closing line gives its counts; its failures and
# skips are read from its two ctest runs, as above.
mkdir -p "$here/build-windows"
windows_log="$here/build-windows/test-windows.log"
"$here/scripts/test-windows.sh" 2>&1 | tee "$windows_log"
windows_status=${PIPESTATUS[0]}
windows_counts=$(sed -n 's/^windows tests: \([0-9]*\) passed, \([0-9]*\) failed, \([0-9]*\) skipped$/\1 \2 \3/p' \
  "$windows_log" | tail -n 1)
if [ -z "$windows_counts" ]; then
  all_failed=$((all_failed + 1))
  failures+=("windows: scripts/test-windows.sh gave no counts (exit status $windows_status)")
else
  read -r windows_passed windows_failed windows_skipped <<<"$windows_counts"
  all_passed=$((all_passed + windows_passed))
  all_failed=$((all_failed + windows_failed))
  all_skipped=$((all_skipped + windows_skipped))
  while IFS= read -r line; do
    failures+=("windows: $line")
  done < <(sed -n 's/^windows failed: //p' "$windows_log")
  for folder in build-windows build-windows-e2e; do
    if [ -f "$here/$folder/Testing/Temporary/LastTest.log" ]; then
      while IFS= read -r line; do
        skips+=("$folder: $line")
      done < <(skip_reasons "$here/$folder")
    fi
  done
fi

# arm64 and armhf, cross-built and run under qemu-user: their unit and end-to-end tests,
# their packages and benchmarks. Counts, failures and skips are read as for Windows.
mkdir -p "$here/build-arm64"
arm_log="$here/build-arm64/test-arm.log"
"$here/scripts/test-arm.sh" 2>&1 | tee "$arm_log"
arm_status=${PIPESTATUS[0]}
arm_counts=$(sed -n 's/^arm tests: \([0-9]*\) passed, \([0-9]*\) failed, \([0-9]*\) skipped$/\1 \2 \3/p' \
  "$arm_log" | tail -n 1)
if [ -z "$arm_counts" ]; then
  all_failed=$((all_failed + 1))
  failures+=("arm: scripts/test-arm.sh gave no counts (exit status $arm_status)")
else
  read -r arm_passed arm_failed arm_skipped <<<"$arm_counts"
  all_passed=$((all_passed + arm_passed))
  all_failed=$((all_failed + arm_failed))
  all_skipped=$((all_skipped + arm_skipped))
  while IFS= read -r line; do
    failures+=("arm: $line")
  done < <(sed -n 's/^arm failed: //p' "$arm_log")
  while IFS= read -r line; do
    skips+=("arm: $line")
  done < <(sed -n 's/^arm skipped: //p' "$arm_log")
  for folder in build-arm64 build-arm64-e2e build-armhf build-armhf-e2e; do
    if [ -f "$here/$folder/Testing/Temporary/LastTest.log" ]; then
      while IFS= read -r line; do
        skips+=("$folder: $line")
      done < <(skip_reasons "$here/$folder")
    fi
  done
fi

echo "== summary"
for line in "${failures[@]}"; do
  echo "failed: $line"
done
for line in "${skips[@]}"; do
  echo "skipped: $line"
done
echo "tests: $all_passed passed, $all_failed failed, $all_skipped skipped"
[ "$all_failed" -eq 0 ]
