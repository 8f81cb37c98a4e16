#!/usr/bin/env bash
# Applies .clang-format to every C and C++ file of the tree. With --check it changes nothing
# and fails, naming each place, when a file is not formatted so (scripts/test.sh runs that).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -d '' files < <(git ls-files -z '*.cpp' '*.h' '*.c')
# Without a file clang-format would wait on its standard input.
if [ ${#files[@]} -eq 0 ]; then
  echo "format.sh: no source files listed (is this a git checkout?)" >&2
  exit 1
fi
if [ "${1:-}" = --check ]; then
  clang-format --dry-run --Werror "${files[@]}"
else
  clang-format -i "${files[@]}"
fi
