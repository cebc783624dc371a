#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (under ASan and UBSan),
# replays the committed regressions, then fuzzes every target at once for the
# given number of seconds (default 60) on a copy of its corpus, so that new
# inputs stay under build/ and the source tree is left as it was.
#
#   scripts/run-fuzz.sh [seconds]
#
# A slow input (over 5 s) or one that needs more than 512 MB counts as a
# finding. Findings are written to build/fuzz/artifacts/; keep each one in
# fuzz/regressions/<target>/ so that every test run replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
build=build/fuzz
targets=(reader parsers profile_file command_line xml_escaping)

# AddressSanitizer keeps 256 MB of freed memory by default to catch late
# uses; the RSS limit would count that against whatever input runs when it
# fills up. A quarter of it still catches late uses within a run.
export ASAN_OPTIONS="quarantine_size_mb=64${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTABLOOM_FUZZ=ON -DTABLOOM_SANITIZE=ON -DTABLOOM_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/%/_fuzzer}"

mkdir -p "$build/artifacts" "$build/logs"
for target in "${targets[@]}"; do
  regressions="fuzz/regressions/$target"
  if [[ -d $regressions ]] && [[ -n "$(ls -A "$regressions")" ]]; then
    "$build/fuzz/${target}_fuzzer" -runs=0 "$regressions"
  fi
done

pids=()
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  options=(-max_total_time="$seconds" -timeout=5 -rss_limit_mb=512
           -artifact_prefix="$build/artifacts/$target-" -print_final_stats=1)
  [[ -f fuzz/$target.dict ]] && options+=(-dict="fuzz/$target.dict")
  "$build/fuzz/${target}_fuzzer" "${options[@]}" "$corpus" "fuzz/corpus/$target" \
    >"$build/logs/$target.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz ${targets[$i]}: $(grep -E '^stat::number_of_executed_units' "$build/logs/${targets[$i]}.log" | awk '{print $2}') runs, no finding"
  else
    failed=1
    echo "fuzz ${targets[$i]}: FINDING (log: $build/logs/${targets[$i]}.log)"
    tail -n 40 "$build/logs/${targets[$i]}.log"
  fi
done
exit "$failed"
