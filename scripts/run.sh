#!/usr/bin/env bash
# Builds basify and starts it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/deps.sh"
cmake -S "$here" -B "$here/build" -G Ninja -DBASIFY_TESTS=OFF -DBASIFY_BENCH=OFF >/dev/null
cmake --build "$here/build" --target basify
exec "$here/build/basify"
