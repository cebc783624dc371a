#!/bin/sh
# The format check passes over well-formatted sources and fails over a badly
# formatted one, in a folder that is not a git checkout.
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT
cp "$here/../.clang-format" "$folder/"
mkdir -p "$folder/src/table"
printf 'int Good() { return 1; }\n' >"$folder/src/table/good.cc"
"$here/check-format.sh" "$folder" || { echo "FAIL: well-formatted sources refused"; exit 1; }
printf 'int   Bad( ){return 1;}\n' >"$folder/src/table/bad.h"
if "$here/check-format.sh" "$folder" 2>/dev/null; then
  echo "FAIL: a badly formatted header passed"
  exit 1
fi
rm "$folder/src/table/good.cc" "$folder/src/table/bad.h"
if "$here/check-format.sh" "$folder" 2>/dev/null; then
  echo "FAIL: a folder without sources passed"
  exit 1
fi
echo "check-format: ok"
