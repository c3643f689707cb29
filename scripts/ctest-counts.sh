# Sourced by scripts/test.sh, scripts/test-windows.sh and scripts/test-arm.sh: the counts
# of a test run, and the ctest runs and whole checks that add to them. The sourcing
# script sets $jobs.
# shellcheck shell=bash

passed=0
failed=0
skipped=0
failures=() # one line each: what failed
skips=()    # one line each: what was skipped, and why

# Counts one failure, named by $1.
fail() {
  failed=$((failed + 1))
  failures+=("$1")
}

# Runs ctest in a build folder with the given arguments and adds up its counts; each
# failed test is named with the folder's name. Returns 1 when ctest ran no test.
run_ctest() {
  local folder=$1
  shift
  local log="$folder/ctest.log"
  # shellcheck disable=SC2154 # $jobs is set by the sourcing script
  (cd "$folder" && ctest --output-on-failure --no-tests=error -j "$jobs" --timeout 300 "$@") |
    tee "$log"
  local status=${PIPESTATUS[0]}
  # ctest: "100% tests passed, 0 tests failed out of 391"
  local total fails skips line
  total=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n 1)
  fails=$(sed -n 's/.*passed, \([0-9]*\) tests* failed out of.*/\1/p' "$log" | tail -n 1)
  if [ -z "$total" ]; then
    fail "$(basename "$folder"): ctest ran no test (exit status $status)"
    return 1
  fi
  skips=$(grep -c '(Skipped)$' "$log" || true)
  passed=$((passed + total - fails - skips))
  failed=$((failed + fails))
  skipped=$((skipped + skips))
  # ctest lists what failed and what did not run as "\t 12 - name (Failed)".
  while IFS= read -r line; do
    failures+=("$(basename "$folder"): $line")
  done < <(sed -n 's/^\t *[0-9]* - //p' "$log" | grep -v ' (Skipped)$' || true)
}

# Counts a check that is one test: its name, its exit status and the file that holds its
# output. Status 77 means skipped, and the output's last line says why.
count_check() {
  local name=$1 status=$2 output=$3
  if [ "$status" -eq 0 ]; then
    passed=$((passed + 1))
  elif [ "$status" -eq 77 ]; then
    skipped=$((skipped + 1))
    skips+=("$name: $(tail -n 1 "$output")")
  else
    # shellcheck disable=SC2154 # $here is set by the sourcing script
    fail "$name (exit status $status; its output: ${output#"$here/"})"
  fi
}
