#!/usr/bin/env bash
# Installs what is missing, builds Tabloom (Release) and runs it on the
# bundled example workbook.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DTABLOOM_BUILD_TESTS=OFF >/dev/null
cmake --build build/release -j "$(nproc)" --target tabloom
build/release/tabloom examples/customers.xlsx --rows 100 --output build/customers-synthetic.xlsx "$@"
