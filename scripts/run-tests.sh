#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: in the
# default configuration (Release, with tests) with warnings as errors, and
# under AddressSanitizer and UBSan; then builds the fuzz targets with clang
# and fuzzes each for a minute.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test
jobs="$(nproc)"
for config in default asan; do
  build="build/$config"
  flags=(-DTABLOOM_WARNINGS_AS_ERRORS=ON)
  if [[ $config == asan ]]; then
    flags+=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTABLOOM_SANITIZE=ON)
  else
    flags+=(-DCMAKE_BUILD_TYPE=Release)
  fi
  cmake -S . -B "$build" "${flags[@]}" >/dev/null
  cmake --build "$build" -j "$jobs"
  ctest --test-dir "$build" --output-on-failure -j "$jobs"
done
scripts/run-fuzz.sh 60
