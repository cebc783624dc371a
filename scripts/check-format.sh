#!/bin/sh
# Fails when a C++ source under src/, fuzz/ or bench/ of the given project
# folder (default: this project) is not as clang-format writes it. Lists the
# files itself, so that it checks the same files in a git checkout, an
# unpacked archive or a copy.
set -eu
root="${1:-$(dirname "$0")/..}"
clang_format="${CLANG_FORMAT:-clang-format}"
cd "$root"
list="$(mktemp)"
trap 'rm -f "$list"' EXIT
find src fuzz bench -type f \( -name '*.cc' -o -name '*.h' \) -print0 2>/dev/null >"$list" || true
if [ ! -s "$list" ]; then
  echo "check-format: no C++ sources under $(pwd)" >&2
  exit 1
fi
xargs -0 "$clang_format" --dry-run --Werror <"$list"
