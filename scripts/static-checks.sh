#!/usr/bin/env bash
# Static checks: clang-tidy with the project's .clang-tidy on every source in src/,
# cppcheck on src/, and one end-to-end run of basify under valgrind's memcheck (two
# conversions and a missing source) that must show no error and no leak.
#
# Usage: scripts/static-checks.sh [build folder]   (default: build, as scripts/test.sh
# makes it; it is configured here when it does not exist yet, with the tests turned on
# when they are off, and must not be a build with AddressSanitizer, which valgrind
# cannot run).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
# What scripts/deps.sh says names the script the user ran, the first of those that run
# one another.
export BASIFY_SCRIPT=${BASIFY_SCRIPT:-$0}
build=$(realpath -m "${1:-$here/build}")
jobs=$(nproc)

"$here/scripts/deps.sh" test

if [ -f "$build/CMakeCache.txt" ] && grep -q '^BASIFY_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
  echo "static checks: $build is built with sanitizers; valgrind needs a plain build" >&2
  exit 1
fi
# The checks need the tests (the valgrind run is one) and a compile_commands.json; a
# folder configured without them, as scripts/run.sh configures its own, gets them here.
if [ -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build" -DBASIFY_TESTS=ON -DBASIFY_E2E=ON >/dev/null
else
  cmake -S "$here" -B "$build" -G Ninja -DBASIFY_WERROR=ON -DBASIFY_TESTS=ON -DBASIFY_E2E=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi

status=0

echo "== static checks: clang-tidy"
# The Windows sources need the Windows headers: scripts/static-checks-windows.sh checks
# them against the cross build.
mapfile -t sources < <(cd "$here" && find src -name '*.cpp' -not -path '*/windows/*' | sort)
tidy_log="$build/clang-tidy.log"
if (cd "$here" && printf '%s\n' "${sources[@]}" |
    xargs -P "$jobs" -n 1 clang-tidy -p "$build" --quiet --warnings-as-errors='*' \
      >"$tidy_log" 2>&1); then
  echo "clang-tidy: ${#sources[@]} files, no finding"
else
  grep -E 'warning:|error:' -A 3 "$tidy_log" >&2 || cat "$tidy_log" >&2
  echo "clang-tidy: findings above" >&2
  status=1
fi

echo "== static checks: clang-format"
mapfile -t formatted < <(cd "$here" && find src tests bench -name '*.cpp' -o -name '*.h' | sort)
if (cd "$here" && clang-format --dry-run --Werror "${formatted[@]}"); then
  echo "clang-format: ${#formatted[@]} files, all formatted"
else
  echo "clang-format: files above need clang-format -i" >&2
  status=1
fi

echo "== static checks: cppcheck"
# Left out: useStlAlgorithm and constParameterCallback fight the plain-procedure style
# (raw loops over fixed tables, tables of editing actions); passedByValue in the
# dialogue, whose existence test takes the name by value by design; and
# syntaxError, because cppcheck 2.10 cannot read constexpr tables built by a lambda
# (the compilers and clang-tidy read those files); readdirCalled, whose advice (readdir_r)
# is itself deprecated.
if (cd "$here" && cppcheck --std=c++20 --language=c++ --library=posix -I src \
    --enable=warning,style,performance,portability --inline-suppr --quiet -j "$jobs" \
    --suppress=missingIncludeSystem --suppress=useStlAlgorithm \
    --suppress=constParameterCallback --suppress=syntaxError --suppress=readdirCalled \
    --suppress=passedByValue:src/converter/dialogue.cpp \
    --error-exitcode=1 src); then
  echo "cppcheck: no finding"
else
  echo "cppcheck: findings above" >&2
  status=1
fi

echo "== static checks: a conversion under valgrind"
cmake --build "$build" --target basify basify_fault_tests >/dev/null
valgrind_log="$build/valgrind-test.log"
if "$build/tests/e2e/basify_fault_tests" \
    --gtest_filter='valgrind.conversion_has_no_memory_error_and_no_leak' \
    </dev/null >"$valgrind_log" 2>&1 && grep -q '^\[  PASSED  \] 1 test' "$valgrind_log"; then
  sed -n 's/^memcheck: *//p' "$valgrind_log"
else
  cat "$valgrind_log" >&2
  echo "valgrind: the run failed or was skipped" >&2
  status=1
fi

exit "$status"
