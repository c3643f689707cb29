#!/usr/bin/env bash
# Runs a Windows program under Wine, as the tests and benchmarks of the Windows build do:
#
#   scripts/wine-run.sh PREFIX PROGRAM.exe [ARGUMENTS...]
#   scripts/wine-run.sh PREFIX --start       # only makes the prefix and starts the server
#   scripts/wine-run.sh PREFIX --stop        # ends the prefix's Wine processes
#
# PREFIX is a private Wine prefix (a folder, made on first use). Wine prints nothing of
# its own (WINEDEBUG=-all) and opens no window (no DISPLAY). Before the first program,
# the Wine server is started to stay (-p) and the prefix's helper processes are started
# with wineboot, both with their input and output on /dev/null: a program started later
# then neither waits for them nor hands them its own output, which a test runner would
# wait on until they end.
#
# The program's standard input, output and error are the caller's. Its exit status is
# the program's.
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 PREFIX PROGRAM [ARGUMENTS...] | $0 PREFIX --start | $0 PREFIX --stop" >&2
  exit 2
fi
prefix=$1
shift
mkdir -p "$(dirname "$prefix")"
WINEPREFIX=$(cd "$(dirname "$prefix")" && pwd)/$(basename "$prefix")
export WINEPREFIX
export WINEDEBUG=-all
# No .NET or browser engine: the prefix never offers to install them.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
# Wine names the Unix files in the locale's character set: in the C locale (a fresh system,
# or a login with no LANG) a Windows name with é in it has no Unix name, and is not found.
# So Wine always runs in C.UTF-8, which the C library brings.
export LC_ALL=C.UTF-8

if [ "$1" = "--stop" ]; then
  wineserver -k >/dev/null 2>&1 || true
  exit 0
fi

# One caller at a time makes the prefix and starts the server; the others wait here.
exec 9>"$WINEPREFIX.lock"
flock 9
mkdir -p "$WINEPREFIX"
# A new prefix is made by wineboot on a server of its own, which is let end (about 10 s
# in all): booting a new prefix on a server started beforehand starts the prefix's
# services twice, and then the RPC service never starts and every program waits 10 s for
# it. The registry is saved only when the server ends, so a mark of our own tells a
# prefix that is made.
if [ ! -f "$WINEPREFIX/basify-prefix-made" ]; then
  wineboot -i </dev/null >/dev/null 2>&1
  wineserver -w </dev/null >/dev/null 2>&1 || true
  touch "$WINEPREFIX/basify-prefix-made"
fi
# Status 2: a server for this prefix is running already, with its helpers.
if wineserver -p </dev/null >/dev/null 2>&1; then
  wineboot </dev/null >/dev/null 2>&1 || true
fi
flock -u 9
exec 9>&-

[ "$1" = "--start" ] && exit 0
exec wine "$@"
