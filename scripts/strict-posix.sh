#!/usr/bin/env bash
# Compiles src/ against POSIX.1-2008 with the XSI extensions only (BASIFY_STRICT_POSIX:
# no _GNU_SOURCE), warnings as errors, so that a call or constant that Linux has and
# macOS or a BSD lacks fails to compile here. Builds the program only, not the tests.
#
# Usage: scripts/strict-posix.sh [build folder]   (default: build-strict-posix)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
# What scripts/deps.sh says names the script the user ran, the first of those that run
# one another.
export BASIFY_SCRIPT=${BASIFY_SCRIPT:-$0}
build=$(realpath -m "${1:-$here/build-strict-posix}")
"$here/scripts/deps.sh" run
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBASIFY_STRICT_POSIX=ON \
  -DBASIFY_WERROR=ON -DBASIFY_TESTS=OFF -DBASIFY_BENCH=OFF -DBASIFY_FUZZ=OFF \
  -DBASIFY_SANITIZE=OFF >/dev/null
# -k 0: every file that fails is named, not only the first.
if ! cmake --build "$build" -j "$(nproc)" -- -k 0; then
  echo "strict POSIX: src/ uses a call or constant outside POSIX.1-2008 and XSI (above)" >&2
  exit 1
fi
echo "strict POSIX: src/ compiles with POSIX.1-2008 and XSI only"
