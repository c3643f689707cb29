#!/usr/bin/env bash
# The project's install path, checked on a pretend machine: scripts/test.sh and
# scripts/deps.sh run with a PATH of their own, where dpkg-query, locale, id, apt-get,
# localedef, dpkg, npm, sudo and cmake are small stand-ins that answer from, and write to, files in
# a scratch folder. Nothing is installed on the real machine.
#
# What must hold: an ordinary user without sudo is stopped by scripts/test.sh before
# anything is built, with every set that is missing named and one block of commands that,
# pasted into a root shell once, installs everything, so that the next run finds nothing
# missing; with sudo, or as root, the same is done at once, waiting for another apt or
# dpkg that holds the package lock. What deps.sh says is labelled with the script that
# was run. The npm packages go into the npm folder as the user, never through sudo; a
# Node.js that provides npm keeps Debian's npm away.
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# The real tools the scripts use, linked into the pretend PATH; sudo only where asked.
real_tools=(bash env grep sed cat cp dirname mkdir rm tr tee mktemp)
stand_in() { # name, then the script's body
  printf '#!/bin/bash\n%s\n' "$2" >"$scratch/bin/$1"
  chmod +x "$scratch/bin/$1"
}
machine() { # a fresh pretend machine: nothing installed, no locale made, ordinary user
  rm -rf "$scratch/bin" "$scratch/state" "$scratch/npm"
  mkdir -p "$scratch/bin" "$scratch/state"
  local tool
  for tool in "${real_tools[@]}"; do
    ln -s "$(command -v "$tool")" "$scratch/bin/$tool"
  done
  local state="$scratch/state"
  : >"$state/installed"
  : >"$state/locales"
  : >"$state/ran"
  : >"$state/architectures"
  : >"$state/provides"
  echo 1000 >"$state/uid"
  stand_in id "[ \"\$1\" = -u ] && cat $state/uid"
  # Asked for every package's Provides, it lists those of state/provides.
  stand_in dpkg-query "case \"\$*\" in *Provides*) cat $state/provides; exit 0 ;; esac
p=\${!#}; echo \"\$p\" >>$state/queried
grep -qxF \"\$p\" $state/installed && echo 'install ok installed'"
  stand_in locale "printf 'C\nC.utf8\nPOSIX\n'; cat $state/locales"
  # Another apt or dpkg holds the package lock for as many more tries as $state/lock says.
  echo 0 >"$state/lock"
  stand_in lock_refused "n=\$(cat $state/lock); [ \"\$n\" -gt 0 ] || exit 1
echo \$((n - 1)) >$state/lock"
  # A package of another architecture installs only once dpkg knows that architecture.
  stand_in apt-get "echo \"apt-get \$*\" >>$state/ran
if lock_refused; then
  echo 'E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)' >&2
  exit 100
fi
[ \"\$1\" = -o ] && shift 2
[ \"\$1\" = install ] || exit 0
shift 3
for p; do
  case \$p in *:*) grep -qxF \"\${p#*:}\" $state/architectures || exit 100 ;; esac
done
printf '%s\n' \"\$@\" >>$state/installed"
  stand_in dpkg "echo \"dpkg \$*\" >>$state/ran
if [ \"\$1\" != --print-foreign-architectures ] && lock_refused; then
  echo 'dpkg: error: dpkg frontend lock was locked by another process with pid 4242' >&2
  echo 'Note: removing the lock file is always wrong, can damage the locked area' >&2
  echo 'and the entire system. See <https://wiki.debian.org/Teams/Dpkg/FAQ#db-lock>.' >&2
  exit 2
fi
case \$1 in
  --print-foreign-architectures) cat $state/architectures ;;
  --add-architecture) echo \"\$2\" >>$state/architectures ;;
esac"
  stand_in localedef "echo \"localedef \$*\" >>$state/ran
echo \"\${!#}\" | sed 's/ISO-8859-1/iso88591/' >>$state/locales"
  stand_in cmake "echo \"cmake \$*\" >>$state/ran; exit 1"
  stand_in sleep "echo \"\$1\" >>$state/slept"
  : >"$state/slept"
  # npm ci --prefix FOLDER: each dependency that FOLDER/package.json names, at its version.
  # shellcheck disable=SC2016 # the stand-in expands them
  stand_in npm 'echo "npm $*" >>'"$state"'/ran
while [ $# -gt 0 ]; do
  case $1 in --prefix) folder=$2; shift ;; esac
  shift
done
sed -n "s/^    \"\([^\"]*\)\": \"\([^\"]*\)\",\{0,1\}\$/\1 \2/p" "$folder/package.json" |
  while read -r name version; do
    mkdir -p "$folder/node_modules/$name"
    echo "{ \"version\": \"$version\" }" >"$folder/node_modules/$name/package.json"
  done'
}
with_sudo() {
  stand_in sudo "echo sudo >>$scratch/state/ran; exec \"\$@\""
}
as_root() {
  echo 0 >"$scratch/state/uid"
}
run() { # a script of the repository, run as scripts/NAME from the top of the clone with
  # the pretend PATH; its output in out, err
  (cd "$here" && env -i PATH="$scratch/bin" HOME="$scratch" BASIFY_NPM_FOLDER="$scratch/npm" \
    bash "$1" "${@:2}" >"$scratch/out" 2>"$scratch/err")
}
# The block of commands the stop prints: the lines between the two empty lines after
# "As root".
block() {
  sed -n '/^As root/,$p' "$scratch/err" | sed -n '3,$p' | sed '/^$/,$d'
}
# Every package dpkg-query was asked about and said was missing, once each, in order.
asked_and_missing() {
  local p
  declare -A once=()
  while read -r p; do
    [ -n "${once[$p]:-}" ] && continue
    once[$p]=1
    grep -qxF "$p" "$scratch/state/installed" || echo "$p"
  done <"$scratch/state/queried"
}

# --- Case table: what is there before, then what the first stop must name -------------
# name | sets installed before (by deps.sh as root) | locale made | sets the stop names
cases=(
  "a fresh machine||no|test windows locales arm"
  "the test set there, as after its own install|test|no|windows locales arm"
  "every package there, the locale not made|test windows locales arm|rm|locales"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name before locale_made named <<<"$row"
  machine
  if [ -n "$before" ]; then
    as_root
    # shellcheck disable=SC2086 # the sets are words
    run scripts/deps.sh $before || fail "$name: installing $before as root failed"
    echo 1000 >"$scratch/state/uid"
  fi
  [ "$locale_made" = rm ] && : >"$scratch/state/locales"
  : >"$scratch/state/queried"
  : >"$scratch/state/ran"
  run scripts/test.sh
  status=$?
  [ "$status" -eq 1 ] || fail "$name: scripts/test.sh ended with status $status, not 1"
  grep -q cmake "$scratch/state/ran" && fail "$name: scripts/test.sh went on to build"
  for set in test windows locales arm; do
    if [[ " $named " == *" $set "* ]]; then
      grep -q "^  $set: " "$scratch/err" || fail "$name: the stop does not name the set $set"
    else
      grep -q "^  $set: " "$scratch/err" && fail "$name: the stop names $set, which is there"
    fi
  done
  expected=()
  for a in $(sed -n 's/^  arm: .*the architectures* //p' "$scratch/err"); do
    expected+=("dpkg --add-architecture $a")
  done
  missing=$(asked_and_missing | tr '\n' ' ')
  if [ -n "$missing" ]; then
    expected+=("apt-get update"
      "apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends ${missing% }")
  fi
  grep -q "^  locales: .*the locale en_US.ISO-8859-1" "$scratch/err" &&
    expected+=("localedef -i en_US -f ISO-8859-1 en_US.ISO-8859-1")

  # Pasted once into a root shell, the block does all of it, and the next run goes on.
  block >"$scratch/block"
  as_root
  : >"$scratch/state/ran"
  env -i PATH="$scratch/bin" bash "$scratch/block" >/dev/null 2>&1 ||
    fail "$name: the block failed in a root shell: $(cat "$scratch/block")"
  ran=$(grep -v '^dpkg --print' "$scratch/state/ran")
  want=$(printf '%s\n' "${expected[@]}")
  [ "$ran" = "$want" ] || fail "$name: the block ran
$ran
and not
$want"
  echo 1000 >"$scratch/state/uid"
  run scripts/deps.sh test windows locales arm
  status=$?
  [ "$status" -eq 0 ] && [ ! -s "$scratch/err" ] ||
    fail "$name: after the block, deps.sh still stops (status $status): $(cat "$scratch/err")"
  grep -q '"version": "0.1.2"' "$scratch/npm/node_modules/qbjc/package.json" 2>/dev/null ||
    fail "$name: after the block, deps.sh did not install qbjc 0.1.2 into the npm folder"
  [ "$failures" -eq 0 ] && echo "ok: $name: the first stop names $named, the block installs it"
done

# --print: the same commands on one line, joined by &&; nothing when nothing is missing.
machine
run scripts/deps.sh --print windows locales
line=$(cat "$scratch/out")
run scripts/deps.sh windows locales
[ "$line" = "$(block | sed 's/ \\$//' | tr -s ' \n' ' ' | sed 's/ $//')" ] ||
  fail "--print gives \"$line\", which is not the block: $(block)"
as_root
run scripts/deps.sh windows locales
run scripts/deps.sh --print windows locales
[ ! -s "$scratch/out" ] || fail "--print with nothing missing printed $(cat "$scratch/out")"

# With sudo and as root the commands run at once, through sudo only where it is needed.
for who in sudo root; do
  machine
  if [ $who = sudo ]; then with_sudo; else as_root; fi
  run scripts/deps.sh test windows locales arm ||
    fail "$who: deps.sh failed: $(cat "$scratch/err")"
  sudos=$(grep -c '^sudo$' "$scratch/state/ran")
  commands=$(grep -cE '^(apt-get|dpkg --add-architecture|localedef) ' "$scratch/state/ran")
  want=0
  [ $who = sudo ] && want=$commands
  [ "$sudos" -eq "$want" ] || fail "$who: $sudos of $commands commands through sudo, not $want"
  grep -q '^localedef ' "$scratch/state/ran" || fail "$who: no locale made"
  grep -B1 '^npm ' "$scratch/state/ran" | grep -q '^sudo$' && fail "$who: npm ran through sudo"
  grep -q '^npm ci --prefix '"$scratch"'/npm ' "$scratch/state/ran" &&
    grep -q '"version": "0.1.2"' "$scratch/npm/node_modules/qbjc/package.json" ||
    fail "$who: npm did not install the locked qbjc 0.1.2 into the npm folder"
  run scripts/deps.sh test windows locales arm
  grep -q . "$scratch/out" && fail "$who: a second run did something: $(cat "$scratch/out")"
done
[ "$failures" -eq 0 ] && echo "ok: with sudo and as root everything is installed at once"

# A Node.js that brings its own npm (NodeSource's provides it): Debian's npm, which would
# conflict with it, is not asked for.
machine
echo nodejs >>"$scratch/state/installed"
echo "ii nodejs-dev, nodejs-doc, npm" >>"$scratch/state/provides"
as_root
run scripts/deps.sh test || fail "a Node.js with its own npm: deps.sh failed: $(cat "$scratch/err")"
grep -q '^apt-get .*install .* npm\b' "$scratch/state/ran" &&
  fail "a Node.js with its own npm: Debian's npm was installed over it"
grep -q '^apt-get .*install .*python3-pcbasic' "$scratch/state/ran" ||
  fail "a Node.js with its own npm: the rest of the test set was not installed"
[ "$failures" -eq 0 ] && echo "ok: a Node.js with its own npm keeps Debian's npm away"

# A sudo that refuses this user (not in sudoers) ends in the same stop as no sudo at all.
machine
stand_in sudo "echo 'newcomer is not in the sudoers file.' >&2; exit 1"
run scripts/deps.sh test windows locales arm
status=$?
[ "$status" -eq 1 ] && grep -q '^  windows: ' "$scratch/err" && [ -n "$(block)" ] ||
  fail "a refusing sudo: status $status, and no block to paste: $(cat "$scratch/err")"

# The stop is labelled with the script that was run, and so is the way on.
for script in scripts/test.sh scripts/deps.sh; do
  machine
  if [ $script = scripts/deps.sh ]; then run $script windows; else run $script; fi
  head -n 1 "$scratch/err" | grep -q "^$script: this machine lacks" &&
    grep -q "^Then run $script again\.$" "$scratch/err" ||
    fail "the stop of $script is not labelled $script: $(cat "$scratch/err")"
done
[ "$failures" -eq 0 ] && echo "ok: the stop names the script that was run"

# Another apt or dpkg holds the package lock: deps.sh says so once, waits (every 5 s, at
# most 600 s) and goes on; apt's and dpkg's refusals are not shown, only its own word.
# A failure that is not the lock is not waited out. Each row: what is held and for how
# many tries, the sets asked for, the status, and how many waits.
lock_cases=(
  "the lock free|0|test|0|0"
  "the lock held for two tries of the update|2|test|0|2"
  "the lock held while dpkg adds an architecture|1|arm|0|1"
  "the lock never given up|1000|test|1|120"
)
for row in "${lock_cases[@]}"; do
  IFS='|' read -r name held sets want_status want_waits <<<"$row"
  machine
  as_root
  echo "$held" >"$scratch/state/lock"
  run scripts/deps.sh "$sets"
  status=$?
  waits=$(grep -c . "$scratch/state/slept")
  said=$(grep -c "^scripts/deps.sh: another apt or dpkg is at work" "$scratch/out")
  [ "$status" -eq "$want_status" ] || fail "$name: deps.sh ended with status $status"
  [ "$waits" -eq "$want_waits" ] || fail "$name: it waited $waits times, not $want_waits"
  [ "$said" -eq "$([ "$want_waits" -gt 0 ] && echo 1 || echo 0)" ] ||
    fail "$name: it said $said times that another apt or dpkg is at work"
  grep -q -v '^5$' "$scratch/state/slept" && fail "$name: a wait was not 5 s"
  grep -qE '^(E: Could not get lock|dpkg: error:|Note: removing)' "$scratch/out" "$scratch/err" &&
    fail "$name: the refusals were shown: $(cat "$scratch/out")"
  if [ "$want_status" -eq 0 ]; then
    run scripts/deps.sh "$sets"
    [ ! -s "$scratch/out" ] || fail "$name: not everything was installed: $(cat "$scratch/out")"
  else
    grep -q "^scripts/deps.sh: the package lock is still held after 600 s" "$scratch/out" ||
      fail "$name: giving up was not said: $(cat "$scratch/out")"
  fi
done
machine
as_root
stand_in apt-get "echo 'E: Unable to locate package cmake' >&2; exit 100"
run scripts/deps.sh run
status=$?
[ "$status" -eq 1 ] && [ ! -s "$scratch/state/slept" ] ||
  fail "a failure that is not the lock: status $status, $(grep -c . "$scratch/state/slept") waits"
[ "$failures" -eq 0 ] && echo "ok: another apt or dpkg at work is waited for, saying so"

# apt-get given DPkg::Lock::Timeout has waited out the whole wait itself when it gives up:
# the time it took counts, so it is not started again and again. Here the wait is 2 s and
# each refusal comes after 3 s, so the first one ends the waiting.
: >"$scratch/tries"
(
  # shellcheck source=scripts/package-lock.sh
  source "$here/scripts/package-lock.sh"
  lock_wait_seconds=2
  lock_poll_seconds=1
  BASIFY_SCRIPT=scripts/deps.sh
  with_package_lock bash -c "echo try >>'$scratch/tries'; sleep 3
echo 'E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)' >&2
exit 100"
) >"$scratch/out" 2>&1
status=$?
tries=$(grep -c . "$scratch/tries")
[ "$status" -eq 100 ] && [ "$tries" -eq 1 ] ||
  fail "a command that waits for the lock itself: status $status after $tries tries"
grep -q "^scripts/deps.sh: the package lock is still held after 2 s" "$scratch/out" ||
  fail "a command that waits for the lock itself: giving up was not said: $(cat "$scratch/out")"
[ "$failures" -eq 0 ] && echo "ok: the time a command waits for the lock itself counts"

# A set that does not exist is refused.
run scripts/deps.sh tset
[ $? -eq 2 ] || fail "an unknown set was not refused"

[ "$failures" -eq 0 ]
