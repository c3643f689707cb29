#!/usr/bin/env bash
# clang-tidy with the project's .clang-tidy on the Windows sources (every src/.../windows/
# folder), against the cross build's compile commands and the MinGW-w64 headers.
#
# Usage: scripts/static-checks-windows.sh [cross build folder]   (default: build-windows,
# as scripts/test-windows.sh makes it).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$here/build-windows}")
jobs=$(nproc)
compiler=x86_64-w64-mingw32-g++-posix

if [ ! -f "$build/compile_commands.json" ]; then
  echo "static checks (Windows): no cross build in $build" >&2
  exit 1
fi

# The cross compiler's C++ library and the MinGW-w64 headers; clang keeps its own
# compiler headers (GCC's intrinsics are not clang's).
args=(--extra-arg=--target=x86_64-w64-mingw32 --extra-arg=-nostdinc++)
while read -r folder; do
  case "$folder" in
    */c++* | */x86_64-w64-mingw32/include) args+=("--extra-arg=-isystem$folder") ;;
  esac
done < <("$compiler" -E -x c++ -v /dev/null -o /dev/null 2>&1 |
  sed -n '/#include <...> search starts here/,/End of search list/p' | sed -n 's/^ //p')

echo "== static checks: clang-tidy on the Windows sources"
mapfile -t sources < <(cd "$here" && find src -path '*/windows/*' -name '*.cpp' | sort)
tidy_log="$build/clang-tidy.log"
if (cd "$here" && printf '%s\n' "${sources[@]}" |
    xargs -P "$jobs" -n 1 clang-tidy -p "$build" --quiet --warnings-as-errors='*' "${args[@]}" \
      >"$tidy_log" 2>&1); then
  echo "clang-tidy: ${#sources[@]} Windows files, no finding"
else
  grep -E 'warning:|error:' -A 3 "$tidy_log" >&2 || cat "$tidy_log" >&2
  echo "clang-tidy: findings above" >&2
  exit 1
fi
