#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz (AddressSanitizer and UBSan on,
# the libraries instrumented for coverage) and runs each one for FUZZ_SECONDS seconds
# (30 by default) from its seed corpus in tests/fuzz/corpus. Any finding fails the run;
# the input that caused it is kept in build-fuzz/findings/<target>/.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
# What scripts/deps.sh says names the script the user ran, the first of those that run
# one another.
export BASIFY_SCRIPT=${BASIFY_SCRIPT:-$0}
seconds=${FUZZ_SECONDS:-30}
build="$here/build-fuzz"
targets=(reader key_decoder)

"$here/scripts/deps.sh" test

echo "== fuzz: configure and build"
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBASIFY_FUZZ=ON -DBASIFY_SANITIZE=ON \
  -DBASIFY_TESTS=ON -DBASIFY_E2E=OFF -DBASIFY_BENCH=OFF -DBASIFY_WERROR=OFF \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build "$build" --target "${targets[@]/%/_fuzz}"

status=0
for target in "${targets[@]}"; do
  echo "== fuzz: $target for $seconds s"
  findings="$build/findings/$target"
  scratch="$build/corpus/$target"  # what the run learns; the seeds stay as they are
  mkdir -p "$findings" "$scratch"
  log="$build/$target.log"
  if "$build/tests/fuzz/${target}_fuzz" "$scratch" "$here/tests/fuzz/corpus/$target" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
      -artifact_prefix="$findings/" -print_final_stats=1 >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "$target: ${runs:-?} executions, no finding"
  else
    echo "$target: FINDING (see $log and $findings)" >&2
    tail -n 40 "$log" >&2
    status=1
  fi
done
exit "$status"
