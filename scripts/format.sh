#!/usr/bin/env bash
# Applies .clang-format to every C and C++ file of the tree. With --check it changes nothing
# and fails, naming each place, when a file is not formatted so (scripts/test.sh runs that).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -d '' files < <(git ls-files -z '*.cpp' '*.h' '*.c')
if [ "${1:-}" = --check ]; then
  clang-format --dry-run --Werror "${files[@]}"
else
  clang-format -i "${files[@]}"
fi
