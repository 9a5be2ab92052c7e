#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Line coverage of src/ by the whole test suite (native, C header, JVM and
# samples tests): builds the coverage preset (gcov instrumentation) into
# build-coverage/, runs every test, then prints gcovr's table for src/, whose
# last column lists the lines that no test reaches. gcovr's HTML report goes
# to build-coverage/coverage/index.html.
#
# usage: ci/coverage.sh [ctest arguments, e.g. -R Md2]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
sh tools/install-deps.sh gcovr
dir=build-coverage
cmake --preset coverage >/dev/null
# Every object is built afresh: notes (.gcno) left by objects of an earlier
# layout of the build, and counts (.gcda) of an earlier run, would be mixed
# with this run's.
find "$dir" \( -name '*.gcno' -o -name '*.gcda' \) -delete
cmake --build --preset coverage --clean-first -j "$(nproc)" >/dev/null
ctest --preset coverage "$@" >"$dir/ctest.log" 2>&1 || { tail -30 "$dir/ctest.log"; exit 1; }
grep -E 'tests passed|tests failed' "$dir/ctest.log"
mkdir -p "$dir/coverage"
gcovr --root "$root" --filter "$root/src/" --object-directory "$dir" \
  --html-details "$dir/coverage/index.html" --txt - --sort-percentage
