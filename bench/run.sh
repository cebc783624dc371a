#!/usr/bin/env bash
# The performance bench: builds Release, makes the 10-column sample, and
# measures, beside a comparison run alternately in the same session:
#   - writing 1,048,575 rows on 1, 2 and all cores (taskset), against a small
#     C program over libxlsxwriter in constant-memory mode;
#   - reading and profiling a 100,000-row sample on 1 and all cores, against
#     openpyxl's read-only mode iterating the rows and R's readxl typing them,
#     and checking that profiles and seeded output do not depend on threads;
#   - the costly workbooks of bench/make_costly_workbooks.py at 1, 8 and 64
#     threads;
#   - the file size for exactly the same rows (libxlsxwriter copying the
#     cells of Tabloom's worksheet);
# then runs the micro-benchmarks.
#
#   bench/run.sh [ROUNDS]         (default 1; each round runs every pair once)
#   bench/run.sh --read [ROUNDS]  (only reading: the 100,000-row sample and
#                                  the costly workbooks)
#   BUILD_DIR=... bench/run.sh    (default build/bench)
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$source_dir/build/bench}
only_read=0
if [[ ${1:-} == --read ]]; then
  only_read=1
  shift
fi
rounds=${1:-1}
rows=1048575
python=/usr/bin/python3

cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release \
  -DTABLOOM_BUILD_BENCH=ON -DTABLOOM_BUILD_TESTS=OFF >/dev/null
cmake --build "$build_dir" --target tabloom xlsxwriter_compare format_bench -j"$(nproc)" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$python" "$source_dir/bench/make_sample.py" "$work/sample.xlsx"
"$python" "$source_dir/bench/make_sample.py" "$work/sample100k.xlsx" 100000

# measure OUTPUT COMMAND...: sets wall, cpu (user + system), mib (peak RSS)
# and size (bytes of OUTPUT, or 0 without one).
measure() {
  local output=$1
  shift
  # GNU time gives wall time in hundredths, too coarse for runs of a fifth
  # of a second; bash's own clock around it (no process started) gives
  # milliseconds.
  local start end
  start=$EPOCHREALTIME
  /usr/bin/time -f '%e %U %S %M' -o "$work/time" "$@" >/dev/null 2>"$work/stderr" ||
    { cat "$work/stderr" >&2; exit 1; }
  end=$EPOCHREALTIME
  local user system kib
  read -r _ user system kib <"$work/time"
  wall=$(awk "BEGIN { printf \"%.3f\", $end - $start }")
  cpu=$(awk "BEGIN { printf \"%.2f\", $user + $system }")
  mib=$(awk "BEGIN { printf \"%.1f\", $kib / 1024 }")
  size=0
  [[ -n $output ]] && size=$(stat -c %s "$output")
  return 0
}

ratio() { awk "BEGIN { printf \"%.2f\", ($2 > 0) ? $1 / $2 : 0 }"; }

row() { printf '%-34s %8s %8s %9s %11s\n' "$@"; }

echo "nproc: $(nproc); rows: $rows; rounds: $rounds; load: $(cut -d' ' -f1-3 /proc/loadavg)"
all=$(nproc)
if [[ $only_read -eq 0 ]]; then
row "" "wall s" "CPU s" "peak MiB" "size MB"
for cores in 1 2 "$all"; do
  [[ $cores -gt $all ]] && continue
  cpus="0-$((cores - 1))"
  for ((round = 1; round <= rounds; ++round)); do
    measure "$work/tabloom.xlsx" taskset -c "$cpus" "$build_dir/tabloom" "$work/sample.xlsx" \
      --rows "$rows" --seed 7 -o "$work/tabloom.xlsx"
    t_wall=$wall t_cpu=$cpu t_mib=$mib t_size=$size
    measure "$work/lxw.xlsx" taskset -c "$cpus" "$build_dir/bench/xlsxwriter_compare" "$rows" \
      "$work/lxw.xlsx"
    row "Tabloom, $cores core(s)" "$t_wall" "$t_cpu" "$t_mib" "$(ratio "$t_size" 1000000)"
    row "libxlsxwriter, $cores core(s)" "$wall" "$cpu" "$mib" "$(ratio "$size" 1000000)"
    row "  libxlsxwriter / Tabloom" "$(ratio "$wall" "$t_wall")" "$(ratio "$cpu" "$t_cpu")" \
      "$(ratio "$mib" "$t_mib")" "$(ratio "$size" "$t_size")"
  done
done

unzip -p "$work/tabloom.xlsx" xl/worksheets/sheet1.xml >"$work/sheet1.xml"
"$build_dir/bench/xlsxwriter_compare" --same-rows "$work/sheet1.xml" "$work/same.xlsx"
echo "same rows: Tabloom $(stat -c %s "$work/tabloom.xlsx") bytes, libxlsxwriter" \
  "$(stat -c %s "$work/same.xlsx") bytes, Tabloom / libxlsxwriter" \
  "$(ratio "$(stat -c %s "$work/tabloom.xlsx")" "$(stat -c %s "$work/same.xlsx")")"
rm -f "$work/sheet1.xml" "$work/same.xlsx" "$work/lxw.xlsx"
fi

echo
row "read + profile 100,000 rows" "wall s" "CPU s" "peak MiB" ""
for ((round = 1; round <= rounds; ++round)); do
  for cores in 1 "$all"; do
    measure "" taskset -c "0-$((cores - 1))" "$build_dir/tabloom" "$work/sample100k.xlsx" \
      --explain --threads "$cores"
    row "Tabloom, $cores core(s)" "$wall" "$cpu" "$mib" ""
  done
  t_wall=$wall t_cpu=$cpu t_mib=$mib
  measure "" "$python" -c 'import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1], read_only=True)
print(sum(1 for _ in book.worksheets[0].iter_rows(values_only=True)))' "$work/sample100k.xlsx"
  row "openpyxl read-only" "$wall" "$cpu" "$mib" ""
  row "  openpyxl / Tabloom, $all cores" "$(ratio "$wall" "$t_wall")" "$(ratio "$cpu" "$t_cpu")" \
    "$(ratio "$mib" "$t_mib")" ""
  # readxl types every cell of every row, in C++.
  measure "" Rscript -e 'suppressMessages(library(readxl))
cat(nrow(read_excel(commandArgs(TRUE)[1])), "\n")' "$work/sample100k.xlsx"
  row "readxl" "$wall" "$cpu" "$mib" ""
  row "  readxl / Tabloom, $all cores" "$(ratio "$wall" "$t_wall")" "$(ratio "$cpu" "$t_cpu")" \
    "$(ratio "$mib" "$t_mib")" ""
done

# The learned profiles, their explanation and the seeded workbook must not
# depend on the thread count.
for threads in 1 2 8; do
  "$build_dir/tabloom" "$work/sample100k.xlsx" --seed 7 --today 2024-06-01 --rows 20000 \
    --threads "$threads" --save-profile "$work/profile$threads.json" \
    -o "$work/seeded$threads.xlsx" >/dev/null
  "$build_dir/tabloom" "$work/sample100k.xlsx" --today 2024-06-01 --explain \
    --threads "$threads" >"$work/explain$threads.txt"
done
for threads in 2 8; do
  if ! cmp -s "$work/profile1.json" "$work/profile$threads.json" ||
    ! cmp -s "$work/explain1.txt" "$work/explain$threads.txt" ||
    ! cmp -s "$work/seeded1.xlsx" "$work/seeded$threads.xlsx"; then
    echo "100,000-row sample: $threads threads differ from one thread" >&2
    exit 1
  fi
done
echo "100,000-row sample: profiles, explanation and seeded workbook identical at 1, 2 and 8 threads"

# Workbooks whose reading once cost more with more threads; each is read
# or refused within the same bounds at any thread count.
echo
row "costly workbooks (--explain)" "wall s" "CPU s" "peak MiB" ""
/usr/bin/python3 "$source_dir/bench/make_costly_workbooks.py" "$work/costly" >/dev/null
for book in wide-cells many-long-shared-strings long-cdata distinct-styles; do
  for threads in 1 8 64; do
    /usr/bin/time -f '%e %U %S %M' -o "$work/time" "$build_dir/tabloom" "$work/costly/$book.xlsx" \
      --explain --threads "$threads" >/dev/null 2>&1 || true
    read -r wall user system kib < <(tail -n 1 "$work/time")
    row "$book, $threads threads" "$wall" "$(awk "BEGIN { printf \"%.2f\", $user + $system }")" \
      "$(awk "BEGIN { printf \"%.1f\", $kib / 1024 }")" ""
  done
done

[[ $only_read -eq 1 ]] && exit 0
echo
"$build_dir/bench/format_bench" --benchmark_min_time=0.2
