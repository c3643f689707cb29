#!/usr/bin/env bash
# Builds basify and runs every test: a build with warnings as errors, then the same
# suite under AddressSanitizer and UBSan.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/deps.sh"
jobs=$(nproc)

run_suite() {
  local folder=$1
  shift
  echo "== $folder: configure and build"
  cmake -S "$here" -B "$here/$folder" -G Ninja -DBASIFY_WERROR=ON "$@" >/dev/null
  cmake --build "$here/$folder" -j "$jobs"
  echo "== $folder: tests"
  (cd "$here/$folder" && ctest --output-on-failure -j "$jobs" --timeout 300)
}

run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_suite build-sanitize -DCMAKE_BUILD_TYPE=Debug -DBASIFY_SANITIZE=ON -DBASIFY_BENCH=OFF
