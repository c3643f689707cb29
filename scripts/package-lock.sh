# Sourced by scripts/deps.sh and scripts/package-check.sh: apt-get and dpkg run so that,
# while another apt or dpkg holds the package lock (unattended upgrades, a second
# terminal), they wait for it, saying so, instead of failing at once.
# shellcheck shell=bash

# The script the user ran, which names itself in what the scripts say: the first of the
# scripts that run one another sets it.
export BASIFY_SCRIPT=${BASIFY_SCRIPT:-$0}

# How long to wait for another apt or dpkg, and how often to try again meanwhile. apt-get
# waits for dpkg's lock itself, as long, given this option.
lock_wait_seconds=600
lock_poll_seconds=5
# shellcheck disable=SC2034 # read by scripts/deps.sh
apt_lock_option="-o DPkg::Lock::Timeout=$lock_wait_seconds"

# The line apt or dpkg ends on when another holds the lock it needs (the lists' lock for
# an update, dpkg's frontend or database lock), and the two lines of advice dpkg adds.
lock_refusal='^(E: Could not get lock |E: Unable to lock |E: Unable to acquire the dpkg frontend lock|dpkg: error: .*lock (was|is) locked by another process)'
lock_advice='^(Note: removing the lock file is always wrong|and the entire system\. See <https://wiki\.debian\.org/)'

# Runs the command, its output shown as it comes. When it fails only because another apt
# or dpkg holds the lock, says so once, leaves the refusals out of what it shows, and
# tries again every lock_poll_seconds, for at most lock_wait_seconds in all: the time the
# command itself spent counts too, since apt-get given apt_lock_option has already waited
# that long for dpkg's lock when it gives up. Returns the command's last status.
with_package_lock() {
  local log status_file status tries=$((lock_wait_seconds / lock_poll_seconds)) said=false
  local deadline=$((SECONDS + lock_wait_seconds))
  log=$(mktemp)
  status_file=$(mktemp)
  while :; do
    { "$@" 2>&1 && echo 0 >"$status_file" || echo "$?" >"$status_file"; } |
      tee "$log" | grep --line-buffered -vE "$lock_refusal|$lock_advice" || true
    status=$(cat "$status_file")
    if [ "$status" -eq 0 ] || ! grep -qE "$lock_refusal" "$log"; then
      break
    fi
    if [ "$tries" -le 0 ] || [ "$SECONDS" -ge "$deadline" ]; then
      echo "$BASIFY_SCRIPT: the package lock is still held after $lock_wait_seconds s;" \
        "once the other apt or dpkg is done, run $BASIFY_SCRIPT again"
      break
    fi
    if ! $said; then
      local refusal holder
      refusal=$(grep -m 1 -E "$lock_refusal" "$log" | sed 's/^E: //; s/^dpkg: error: //')
      # dpkg names the holder's pid only; apt names its program too.
      holder=$(sed -nE 's/.*locked by another process with pid ([0-9]+).*/\1/p' <<<"$refusal")
      if [ -n "$holder" ] && [ -r "/proc/$holder/comm" ]; then
        refusal+=" ($(cat "/proc/$holder/comm"))"
      fi
      echo "$BASIFY_SCRIPT: another apt or dpkg is at work ($refusal)."
      echo "$BASIFY_SCRIPT: waiting for it to finish, at most $lock_wait_seconds s" \
        "(trying again every $lock_poll_seconds s)..."
      said=true
    fi
    tries=$((tries - 1))
    sleep "$lock_poll_seconds"
  done
  if $said && [ "$status" -eq 0 ]; then
    echo "$BASIFY_SCRIPT: the other apt or dpkg was done, and this one has run"
  fi
  rm -f "$log" "$status_file"
  return "$status"
}
