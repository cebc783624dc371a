#!/usr/bin/env bash
# Measures wall time, peak resident memory and file size for 1,000 and
# 1,048,575 rows (the most a worksheet holds under its header row):
#   - writer: customers-like rows straight through the workbook writer;
#   - run:    the whole program on examples/customers.xlsx;
#   - pattern: the same with --keep-patterns.
# Memory must stay flat however many rows are written.
#
#   bench/measure.sh [BUILD_DIR]    (default: build/bench, Release)
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$source_dir/build/bench}

cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release \
  -DTABLOOM_BUILD_BENCH=ON -DTABLOOM_BUILD_TESTS=OFF >/dev/null
cmake --build "$build_dir" --target writer_bench tabloom -j"$(nproc)" >/dev/null

output_dir=$(mktemp -d)
trap 'rm -rf "$output_dir"' EXIT

# measure LABEL ROWS OUTPUT COMMAND...
measure() {
  local label=$1 rows=$2 output=$3
  shift 3
  /usr/bin/time -v "$@" >/dev/null 2>"$output_dir/time.txt"
  local wall peak_kib size
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$output_dir/time.txt")
  peak_kib=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$output_dir/time.txt")
  size=$(stat -c %s "$output")
  printf '%-7s %10s  %10s  %8s MiB  %8s MiB\n' "$label" "$rows" "$wall" \
    "$(awk "BEGIN { printf \"%.1f\", $peak_kib / 1024 }")" \
    "$(awk "BEGIN { printf \"%.2f\", $size / 1048576 }")"
}

printf '%-7s %10s  %10s  %12s  %12s\n' what rows "wall (s)" "peak RSS" "file size"
for rows in 1000 1048575; do
  output="$output_dir/writer_$rows.xlsx"
  measure writer "$rows" "$output" "$build_dir/bench/writer_bench" "$rows" "$output"
done
for rows in 1000 1048575; do
  output="$output_dir/run_$rows.xlsx"
  measure run "$rows" "$output" "$build_dir/tabloom" "$source_dir/examples/customers.xlsx" \
    --rows "$rows" --seed 1 --output "$output"
done
# The same run learning the sample's patterns (--keep-patterns).
for rows in 1000 1048575; do
  output="$output_dir/patterns_$rows.xlsx"
  measure pattern "$rows" "$output" "$build_dir/tabloom" "$source_dir/examples/customers.xlsx" \
    --rows "$rows" --seed 1 --keep-patterns --output "$output"
done
