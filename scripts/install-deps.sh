#!/usr/bin/env bash
# Installs the Debian packages Tabloom needs, and only those that are missing.
# This file is the single list of the project's system dependencies.
#
#   scripts/install-deps.sh          build and run dependencies
#   scripts/install-deps.sh --test   also the independent readers the tests use
#
# Works as root or through sudo; runs `apt-get update` only when a package is
# missing and cannot be found in the current package lists.
set -euo pipefail

build_packages=(
  g++ cmake make pkg-config git clang-format
  zlib1g-dev     # inflate of package entries, CRC-32 combination
  libisal-dev    # fast deflate of the written package entries
  libzip-dev     # ZIP container reading
  libexpat1-dev  # streaming XML parser for the reader
  libicu-dev     # Unicode general categories and white space
  nlohmann-json3-dev  # reading and writing saved profiles (JSON)
  libgtest-dev libgmock-dev
  libbenchmark-dev
)
test_packages=(
  python3 python3-openpyxl python3-xlsxwriter  # fixture makers and output checks
  libreoffice-calc-nogui                       # fixtures and an independent reader
  gnumeric                                     # ssconvert, a third independent reader
  poppler-utils                                # pdftotext: what a printed output shows
  time                                         # /usr/bin/time -v in the benchmark
  libxlsxwriter-dev unzip                      # bench/run.sh's comparison writer
  r-cran-readxl                                # bench/run.sh's second comparison reader
  clang libclang-rt-14-dev                     # libFuzzer builds of the fuzz targets
)

packages=("${build_packages[@]}")
if [[ "${1:-}" == "--test" ]]; then
  packages+=("${test_packages[@]}")
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

if [[ $(id -u) -eq 0 ]]; then
  sudo_cmd=()
else
  sudo_cmd=(sudo)
fi

export DEBIAN_FRONTEND=noninteractive
# Update the package lists only when one of the missing packages is unknown.
needs_update=0
for package in "${missing[@]}"; do
  if ! apt-cache show "$package" >/dev/null 2>&1; then
    needs_update=1
  fi
done
if [[ $needs_update -eq 1 ]]; then
  "${sudo_cmd[@]}" apt-get update -qq
fi
echo "Installing: ${missing[*]}"
if ! "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; then
  # Stale package lists can name files the mirror no longer has.
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
