#!/usr/bin/env bash
# What --report costs:
#   - time: 1,048,575 rows of the 10-column bench sample with and without
#     --report, run alternately (ROUNDS rounds, default 3), wall time and peak
#     memory of each run and the median ratio (budget: at most 1.10);
#   - size: the page for a 100-column sample (budget: under 1 MB).
#
#   bench/report.sh [BUILD_DIR] [ROUNDS]    (default: build/bench, Release)
#
# THREADS sets --threads (default: every core); JOBS the build's jobs. The
# load average is printed before and after: run it on a quiet machine.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$source_dir/build/bench}
rounds=${2:-3}

cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release \
  -DTABLOOM_BUILD_TESTS=OFF >/dev/null
cmake --build "$build_dir" --target tabloom -j"${JOBS:-$(nproc)}" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 "$source_dir/bench/make_sample.py" "$work/sample.xlsx"
/usr/bin/python3 "$source_dir/bench/make_sample.py" "$work/wide.xlsx" 12 10

# run LABEL ARGS...: prints "wall_seconds peak_mib"
threads=()
if [[ -n "${THREADS:-}" ]]; then threads=(--threads "$THREADS"); fi
run() {
  /usr/bin/time -f '%e %M' -o "$work/time.txt" "$build_dir/tabloom" "$work/sample.xlsx" \
    --rows 1048575 --seed 1 --today 2025-01-01 -o "$work/out.xlsx" "${threads[@]}" "$@" >/dev/null
  awk '{ printf "%s %.1f\n", $1, $2 / 1024 }' "$work/time.txt"
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-6s %12s %12s %12s %12s %8s\n' round "plain (s)" "report (s)" "plain MiB" \
  "report MiB" ratio
ratios=()
for round in $(seq 1 "$rounds"); do
  read -r plain_wall plain_mib < <(run)
  read -r report_wall report_mib < <(run --report "$work/report.html")
  ratio=$(awk "BEGIN { printf \"%.3f\", $report_wall / $plain_wall }")
  ratios+=("$ratio")
  printf '%-6s %12s %12s %12s %12s %8s\n' "$round" "$plain_wall" "$report_wall" "$plain_mib" \
    "$report_mib" "$ratio"
done
median=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
echo "median ratio, report / plain: $median (budget 1.10)"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "page for 1,048,575 rows of 10 columns: $(stat -c %s "$work/report.html") bytes"

"$build_dir/tabloom" "$work/wide.xlsx" --rows 10000 --seed 1 -o "$work/wide-out.xlsx" \
  --report "$work/wide.html" >/dev/null
echo "page for 100 columns: $(stat -c %s "$work/wide.html") bytes (budget 1,000,000)"
