#!/usr/bin/env bash
# Measures the workbook writer: writes 1,000 and 1,048,575 customers-like rows
# (the most a worksheet holds under its header row) and prints the wall time,
# peak resident memory and file size of each run.
#
#   bench/measure_writer.sh [BUILD_DIR]    (default: build/bench, Release)
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$source_dir/build/bench}

cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release \
  -DTABLOOM_BUILD_BENCH=ON -DTABLOOM_BUILD_TESTS=OFF >/dev/null
cmake --build "$build_dir" --target writer_bench -j"$(nproc)" >/dev/null

output_dir=$(mktemp -d)
trap 'rm -rf "$output_dir"' EXIT

printf '%12s  %10s  %12s  %12s\n' rows "wall (s)" "peak RSS" "file size"
for rows in 1000 1048575; do
  output="$output_dir/customers_$rows.xlsx"
  /usr/bin/time -v "$build_dir/bench/writer_bench" "$rows" "$output" 2>"$output_dir/time.txt"
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$output_dir/time.txt")
  peak_kib=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$output_dir/time.txt")
  size=$(stat -c %s "$output")
  printf '%12s  %10s  %8s MiB  %8s MiB\n' "$rows" "$wall" \
    "$(awk "BEGIN { printf \"%.1f\", $peak_kib / 1024 }")" \
    "$(awk "BEGIN { printf \"%.2f\", $size / 1048576 }")"
done
