#!/usr/bin/env bash
# Makes docs/report-screenshot.png, the README's picture of a --report page:
# the bundled example, 10,000 seeded rows, as headless Chromium shows the top
# of the page.
#
#   scripts/make-report-screenshot.sh [BUILD_DIR]    (default: build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build/release}
scripts/install-deps.sh --test
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DTABLOOM_BUILD_TESTS=OFF >/dev/null
cmake --build "$build_dir" -j "${JOBS:-$(nproc)}" --target tabloom >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build_dir/tabloom" examples/customers.xlsx --rows 10000 --seed 7 --today 2026-01-01 \
  -o "$work/out.xlsx" --report "$work/report.html" >/dev/null
# The wall time differs from run to run; the picture shows a fixed one.
sed -i 's|<span id="wall-time">[^<]*</span>|<span id="wall-time">0.05 s</span>|' "$work/report.html"
chromium --headless --no-sandbox --disable-gpu --disable-background-networking \
  --disable-component-update --disable-sync --no-first-run --user-data-dir="$work/browser" \
  --hide-scrollbars --force-device-scale-factor=0.8 --window-size=1000,1500 \
  --screenshot="$PWD/docs/report-screenshot.png" "file://$work/report.html" >/dev/null 2>&1
echo "Wrote docs/report-screenshot.png ($(stat -c %s docs/report-screenshot.png) bytes)"
