# Sourced by scripts/test.sh: each step of the run is one line on the screen, with its
# result and its time, and its whole output goes to a log of its own in build/logs/. On a
# failure the end of that log is shown under the step's line (in CI, where no file of
# the run is kept, all of it). A long step shows how far
# it has come: on a terminal on its own line, updated every second; elsewhere (CI's log)
# one line a minute. The sourcing script sets $here and the counts of ctest-counts.sh.
# shellcheck shell=bash
# shellcheck disable=SC2154 # $here, $passed, $failed and $skipped are the sourcing script's

logs="$here/build/logs"
tail_lines=30 # of a failed step's log

# How far a step's log has come: the last "== " heading of the scripts it runs, then the
# last count of ninja ("[12/126] ...") or of ctest ("  12/391 Test  #7: ...").
step_progress() {
  local log=$1 heading count
  heading=$(tail -c 262144 "$log" 2>/dev/null | grep -a '^== ' | tail -n 1 | cut -c 4-)
  count=$(tail -c 8192 "$log" 2>/dev/null |
    sed -nE 's/^\[([0-9]+\/[0-9]+)\].*/built \1/p; s/^ *([0-9]+\/[0-9]+) Test +#.*/tested \1/p' |
    tail -n 1)
  echo "${heading}${heading:+${count:+: }}${count}"
}

# Runs in the background while a step runs, until it is ended.
watch_step() {
  local name=$1 log=$2 started=$SECONDS said=$SECONDS
  while sleep 1; do
    if [ -t 1 ]; then
      printf '\r\033[K%-16s ... %4d s  %.48s' "$name" $((SECONDS - started)) "$(step_progress "$log")"
    elif [ $((SECONDS - said)) -ge 60 ]; then
      said=$SECONDS
      echo "$name ... $((SECONDS - started)) s: $(step_progress "$log")"
    fi
  done
}

# A step: its name (also its log's, build/logs/NAME.log), then the command, which runs in
# this shell, so that it adds to the counts, with no standard input.
step() {
  local name=$1
  shift
  mkdir -p "$logs"
  local log="$logs/$name.log"
  local started=$SECONDS was_passed=$passed was_failed=$failed was_skipped=$skipped
  # What the sourcing script does at its exit is not the watcher's to do, however soon
  # it is ended: it starts without that trap.
  local exit_trap
  exit_trap=$(trap -p EXIT)
  trap - EXIT
  watch_step "$name" "$log" &
  local watcher=$!
  eval "${exit_trap:-trap - EXIT}"
  "$@" </dev/null >"$log" 2>&1
  kill "$watcher" 2>/dev/null
  wait "$watcher" 2>/dev/null
  [ -t 1 ] && printf '\r\033[K'
  local result=ok
  if [ "$failed" -gt "$was_failed" ]; then
    result=FAILED
  elif [ "$skipped" -gt "$was_skipped" ] && [ "$passed" -eq "$was_passed" ]; then
    result=skipped
  fi
  local counts="$((passed - was_passed)) passed, $((failed - was_failed)) failed"
  counts+=", $((skipped - was_skipped)) skipped"
  printf '%-16s %-7s %5d s  %s\n' "$name" "$result" $((SECONDS - started)) "$counts"
  if [ "$result" = FAILED ]; then
    # CI keeps no file of the run, only what it printed: there, the whole log.
    if [ "${CI:-}" = true ]; then
      sed 's/^/  | /' "$log"
    else
      tail -n "$tail_lines" "$log" | sed 's/^/  | /'
    fi
    echo "  the whole log: ${log#"$here/"}"
  fi
}

# The build folders' sizes after the run, largest first, and their total.
folder_sizes() {
  (cd "$here" && du -sm build build-* 2>/dev/null | sort -rn)
}
