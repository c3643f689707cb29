#!/usr/bin/env bash
# Builds basify and starts it. The build folder build-run/ is this script's own, and every
# option the build relies on is set here, so that scripts/test.sh, before or after, leaves
# it alone.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
# What scripts/deps.sh says names the script the user ran, the first of those that run
# one another.
export BASIFY_SCRIPT=${BASIFY_SCRIPT:-$0}
"$here/scripts/deps.sh" run
build="$here/build-run"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBASIFY_TESTS=OFF -DBASIFY_BENCH=OFF -DBASIFY_FUZZ=OFF -DBASIFY_SANITIZE=OFF >/dev/null
cmake --build "$build" --target basify
exec "$build/basify"
