#!/usr/bin/env bash
# The Debian package, as a user gets it: builds it (cpack) in its own build folder, checks
# it with lintian (no error and no warning), then, as root, installs it, runs `basify`
# from PATH in a pseudo-terminal up to its first prompt and leaves it with Ctrl-C, reads
# `man basify`, completes an option through bash-completion, and removes the package again.
#
# Usage: scripts/package-check.sh [build folder [toolchain file]]   (default: build-package)
#
# With a toolchain file of another architecture (cmake/aarch64-linux-gnu.cmake,
# cmake/arm-linux-gnueabihf.cmake) the package is that architecture's; dpkg installs it
# as a foreign one (scripts/deps.sh arm makes dpkg know it), and the installed basify
# runs under qemu-user (the build's run-under-qemu).
#
# Exit status 0 when every step passed, 77 when a step cannot run on this machine (the
# last line says why), anything else for a failure.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
# What scripts/deps.sh says names the script the user ran, the first of those that run
# one another.
export BASIFY_SCRIPT=${BASIFY_SCRIPT:-$0}
build=$(realpath -m "${1:-$here/build-package}")
toolchain=()
run_basify=basify
if [ $# -ge 2 ]; then
  toolchain=(-DCMAKE_TOOLCHAIN_FILE="$(realpath "$2")")
  run_basify="$build/run-under-qemu /usr/bin/basify"
fi
prompt="Input filename of text file:"
# with_package_lock: dpkg waits for another apt or dpkg that holds the package lock.
# shellcheck source=scripts/package-lock.sh
source "$here/scripts/package-lock.sh"

skip() {
  echo "package check skipped, because:"
  echo "$*"
  exit 77
}
fail() {
  echo "package check: $*" >&2
  exit 1
}

if ! command -v dpkg-deb >/dev/null 2>&1; then
  skip "no dpkg on this machine, so no Debian package can be built"
fi
"$here/scripts/deps.sh" test

echo "== package: build"
cmake -S "$here" -B "$build" -G Ninja "${toolchain[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBASIFY_TESTS=OFF \
  -DBASIFY_BENCH=OFF -DBASIFY_FUZZ=OFF -DBASIFY_SANITIZE=OFF -DBASIFY_WERROR=ON >/dev/null
cmake --build "$build" >/dev/null || cmake --build "$build" || fail "the build failed"
rm -f "$build"/basify_*.deb
(cd "$build" && cpack -G DEB >cpack.log 2>&1) || { cat "$build/cpack.log" >&2; fail "cpack failed"; }
debs=("$build"/basify_*.deb)
[ -f "${debs[0]}" ] || fail "cpack made no package in $build"
deb=${debs[0]}
echo "built $(basename "$deb")"
# The dependencies are packages a machine of that architecture has, never the libraries
# that came with the cross compilers (libc6-arm64-cross and the like).
depends=$(dpkg-deb -f "$deb" Depends)
echo "architecture $(dpkg-deb -f "$deb" Architecture), depends on: $depends"
case $depends in
  "" | *-cross*) fail "the package's dependencies are wrong: \"$depends\"" ;;
esac

# lintian warns when it runs as root, so root hands it to the unprivileged user nobody,
# with the package put in a folder of its own.
echo "== package: lintian"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
cp "$deb" "$scratch/"
lintian_command=(lintian --fail-on error,warning "$scratch/$(basename "$deb")")
if [ "$(id -u)" -eq 0 ]; then
  chown 65534:65534 "$scratch"
  lintian_command=(setpriv --reuid=65534 --regid=65534 --clear-groups
    env HOME="$scratch" "${lintian_command[@]}")
fi
(cd "$scratch" && "${lintian_command[@]}") || fail "lintian found errors or warnings (above)"
echo "lintian: no error and no warning"

if [ "$(id -u)" -ne 0 ]; then
  skip "installing the package needs root (built and checked with lintian only)"
fi
if dpkg-query -W -f='${Status}' basify 2>/dev/null | grep -q "install ok installed"; then
  skip "a basify package is installed on this machine already, and is left as it is"
fi

echo "== package: install"
trap 'with_package_lock dpkg -r basify >/dev/null 2>&1 || true; rm -rf "$scratch"' EXIT
with_package_lock dpkg -i "$deb"
found=$(PATH=/usr/bin:/bin command -v basify) || fail "basify is not on PATH after the install"
[ "$found" = /usr/bin/basify ] || fail "basify on PATH is $found, not /usr/bin/basify"

# basify in a pseudo-terminal of 80 x 25 (script(1) makes one), its keys through a FIFO:
# wait for the first prompt, then Ctrl-C, which ends basify with status 255. The
# deadlines only guard against a basify that hangs.
echo "== package: basify from PATH to its first prompt"
mkfifo "$scratch/keys"
(
  cd "$scratch"
  if env TERM=xterm-256color PATH=/usr/bin:/bin timeout 30 \
    script -qfec "stty rows 25 cols 80 && exec $run_basify" /dev/null <keys >screen 2>&1; then
    echo 0 >status
  else
    echo "$?" >status
  fi
) &
exec 3>"$scratch/keys"
for _ in $(seq 100); do
  grep -q "$prompt" "$scratch/screen" 2>/dev/null && break
  sleep 0.1
done
shown=no
grep -q "$prompt" "$scratch/screen" && shown=yes
printf '\003' >&3
exec 3>&-
wait
if [ "$shown" != yes ]; then
  cat -v "$scratch/screen" >&2
  fail "basify never showed \"$prompt\" (what it wrote is above)"
fi
status=$(cat "$scratch/status")
[ "$status" = 255 ] || fail "basify ended with status $status after Ctrl-C, not 255"
echo "basify showed \"$prompt\" and ended with status 255 at Ctrl-C"

echo "== package: man basify"
# A machine whose dpkg leaves manual pages out (path-exclude, as in slim container
# images) cannot show the page; the rest of the check still runs.
man_skipped=""
if [ ! -e /usr/share/man/man1/basify.1.gz ] &&
  grep -qsE '^path-exclude[= ]+/usr/share/man' /etc/dpkg/dpkg.cfg.d/*; then
  man_skipped="dpkg on this machine leaves manual pages out (path-exclude in /etc/dpkg/dpkg.cfg.d)"
  echo "man basify: skipped, $man_skipped"
else
  page=$(MANWIDTH=80 man basify 2>"$scratch/man-errors") || fail "man basify failed"
  [ ! -s "$scratch/man-errors" ] || fail "man basify warned: $(cat "$scratch/man-errors")"
  grep -q "basify - turn a plain text file into a BASIC program" <<<"$page" ||
    fail "man basify does not show the page's NAME line"
  echo "man basify: $(grep -c '' <<<"$page") lines"
fi

# bash-completion finds the completion where the package put it, the first time basify
# is completed, as in an interactive shell.
echo "== package: bash completion"
completion=/usr/share/bash-completion/bash_completion
[ -r "$completion" ] || fail "bash-completion is not installed (scripts/deps.sh test installs it)"
# (_completion_loader falls back to a completion of names when it finds none.)
completed=$(bash -c 'source "$1"; _completion_loader basify
  complete -p basify | grep -q " _basify basify$" || exit 1
  COMP_WORDS=(basify --dia); COMP_CWORD=1; _basify 2>/dev/null; echo "${COMPREPLY[*]}"' \
  completion "$completion") || fail "bash-completion did not load basify's completion"
[ "$completed" = --dialect= ] || fail "basify --dia<Tab> completes to \"$completed\", not --dialect="
echo "bash completion: basify --dia<Tab> gives --dialect="

echo "== package: remove"
with_package_lock dpkg -r basify
[ ! -e /usr/bin/basify ] || fail "/usr/bin/basify is still there after dpkg -r"
[ ! -e /usr/share/man/man1/basify.1.gz ] || fail "the manual page is still there after dpkg -r"
[ -z "$man_skipped" ] || skip "installed, ran and removed, but no manual page: $man_skipped"
echo "package check: built, lintian clean, installed, ran, read, removed"
