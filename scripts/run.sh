#!/usr/bin/env bash
# Builds basify and starts it, with the arguments given, if any:
#
#   scripts/run.sh                          the dialogue
#   scripts/run.sh [OPTION]... SOURCE LISTING   the command line (see basify --help)
#
# The build folder build-run/ is this script's own, and every option the build relies on
# is set here, so that scripts/test.sh, before or after, leaves it alone. What installing
# and building print goes to standard error, so that standard output is basify's alone
# (`scripts/run.sh --lf - - <notes.txt >notes.bas`). `cmake --install build-run --prefix
# ~/.local` then puts basify on PATH (see the README).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
# What scripts/deps.sh says names the script the user ran, the first of those that run
# one another.
export BASIFY_SCRIPT=${BASIFY_SCRIPT:-$0}
"$here/scripts/deps.sh" run >&2
build="$here/build-run"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBASIFY_TESTS=OFF -DBASIFY_BENCH=OFF -DBASIFY_FUZZ=OFF -DBASIFY_SANITIZE=OFF >/dev/null
# Everything of this build: basify, and its manual page and documents for an install.
cmake --build "$build" >&2
exec "$build/basify" "$@"
