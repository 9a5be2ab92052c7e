#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Checks every C and C++ file of the project against .clang-format
# (clang-format 14): prints each difference and fails when there is one.
#
# usage: ci/check-format.sh          check
#        ci/check-format.sh --fix    reformat the files in place
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
sh tools/install-deps.sh clang-format
# Tracked C and C++ sources; the fuzz inputs are data, not code.
files=$(git ls-files '*.c' '*.cpp' '*.h' | grep -v '^fuzz/\(corpus\|regressions\)/')
if [ "${1:-}" = --fix ]; then
  echo "$files" | xargs clang-format -i
  echo "== reformatted $(echo "$files" | wc -l) files"
  exit 0
fi
echo "$files" | xargs clang-format --dry-run --Werror
echo "== format: $(echo "$files" | wc -l) C/C++ files match .clang-format"
