#!/usr/bin/env bash
# How scripts/test.sh shows its steps (scripts/test-steps.sh), tried on steps of its own
# in a scratch folder: one line a step with its result, its time and its counts; the
# step's whole output in build/logs/<step>.log and never on the screen; the end of the
# log under a step that failed; the counts of scripts/ctest-counts.sh still added up.
set -uo pipefail
source_folder=$(cd "$(dirname "$0")/../.." && pwd)
here=$(mktemp -d)
trap 'rm -rf "$here"' EXIT
problems=0

problem() {
  echo "FAILED: $*"
  problems=$((problems + 1))
}

# The steps, run as scripts/test.sh runs them, with what they print kept in $here/screen.
# shellcheck source=scripts/ctest-counts.sh
source "$source_folder/scripts/ctest-counts.sh"
# shellcheck source=scripts/test-steps.sh
source "$source_folder/scripts/test-steps.sh"
numbers() { seq "$1"; }
passes() { numbers 500; passed=$((passed + 3)); }
fails() { numbers 100; fail "the pretend check"; }
skips() { echo "no such machine here"; skipped=$((skipped + 1)); }
reads_input() { if read -r line; then echo "read: $line"; fi; }
unset CI # the end of a failed step's log, as on a machine of one's own
{
  step passing passes
  step failing fails
  step skipping skips
  step reading reads_input <<<"an answer nobody gave"
} >"$here/screen"

# name | result | counts
rows=(
  "passing|ok|3 passed, 0 failed, 0 skipped"
  "failing|FAILED|0 passed, 1 failed, 0 skipped"
  "skipping|skipped|0 passed, 0 failed, 1 skipped"
  "reading|ok|0 passed, 0 failed, 0 skipped"
)
for row in "${rows[@]}"; do
  IFS='|' read -r name result counts <<<"$row"
  grep -qE "^$name +$result +[0-9]+ s  $counts\$" "$here/screen" ||
    problem "no line \"$name $result ... $counts\" in: $(cat "$here/screen")"
  [ -f "$here/build/logs/$name.log" ] || problem "$name: no log"
done
[ "$(grep -c -E '^[a-z]+ +(ok|FAILED|skipped) ' "$here/screen")" -eq 4 ] ||
  problem "not one line a step: $(cat "$here/screen")"
[ "$(grep -c '' "$here/build/logs/passing.log")" -eq 500 ] ||
  problem "the passing step's log does not hold its 500 lines"
grep -qx 500 "$here/screen" && problem "a passing step's output reached the screen"

# Under the failed step: the last 30 lines of its log, and where the whole log is.
failed_part=$(sed -n '/^failing /,/^skipping /p' "$here/screen")
grep -qx '  | 100' <<<"$failed_part" && grep -qx '  | 71' <<<"$failed_part" ||
  problem "the end of the failed step's log is not shown: $failed_part"
grep -qx '  | 70' <<<"$failed_part" && problem "more than the end of the log is shown"
grep -qx '  the whole log: build/logs/failing.log' <<<"$failed_part" ||
  problem "the failed step does not say where its log is: $failed_part"

# In CI, which keeps only what was printed, the whole log of a failed step.
CI=true step failing fails >"$here/ci-screen"
grep -qx '  | 1' "$here/ci-screen" && grep -qx '  | 100' "$here/ci-screen" ||
  problem "CI is not shown the whole log of a failed step: $(cat "$here/ci-screen")"

# A step has no standard input: a question would wait for nobody.
grep -q 'read: ' "$here/build/logs/reading.log" && problem "a step read standard input"

[ "$passed" -eq 3 ] && [ "$failed" -eq 2 ] && [ "$skipped" -eq 1 ] &&
  [ "${failures[*]}" = "the pretend check the pretend check" ] ||
  problem "the counts are $passed, $failed, $skipped (${failures[*]})"

[ "$problems" -eq 0 ] && echo "ok: one line a step, its log in build/logs, the end of a failed one"
[ "$problems" -eq 0 ]
