#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# The library as part of someone else's CMake build: a project that adds this
# one with add_subdirectory builds libmodel_jni.so without our tests and
# without -Werror (warnings are errors only in our own builds), and the
# library it gets passes ci/check-elf.sh. Our own top-level build keeps
# -Werror.
#
# usage: ci/check-embedded.sh   (build folder: $MODEL_BUILD_ROOT/build-embedded)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build_root=${MODEL_BUILD_ROOT:-$root}
jobs=${MODEL_JOBS:-$(nproc)}
dir=$build_root/build-embedded
rm -rf "$dir"
mkdir -p "$dir/app"
cat >"$dir/app/CMakeLists.txt" <<EOF2
cmake_minimum_required(VERSION 3.18)
project(someones_app C CXX)
add_subdirectory("$root" model_jni)
EOF2
cmake -S "$dir/app" -B "$dir/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
grep -q '^MODEL_WERROR:BOOL=OFF' "$dir/build/CMakeCache.txt" || { echo "MODEL_WERROR is not off when embedded" >&2; exit 1; }
grep -q '^MODEL_JNI_TESTS:BOOL=OFF' "$dir/build/CMakeCache.txt" || { echo "the tests are built when embedded" >&2; exit 1; }
cmake --build "$dir/build" -j "$jobs" --target model_jni -- VERBOSE=1 >"$dir/build.log"
if grep -q -- '-Werror' "$dir/build.log"; then
  grep -m 1 -- '-Werror' "$dir/build.log"
  echo "the embedded build compiles with -Werror" >&2
  exit 1
fi
grep -q -- '-Wall' "$dir/build.log" || { echo "the embedded build shows no compile command" >&2; exit 1; }
lib=$(find "$dir/build" -name libmodel_jni.so | head -n 1)
[ -n "$lib" ] || { echo "the embedded build made no libmodel_jni.so" >&2; exit 1; }
sh "$root/ci/check-elf.sh" "$lib"

# Our own build: warnings are errors.
own=$dir/own
cmake -S "$root" -B "$own" -DCMAKE_BUILD_TYPE=Release -DMODEL_JNI_TESTS=OFF >/dev/null
grep -q '^MODEL_WERROR:BOOL=ON' "$own/CMakeCache.txt" || { echo "MODEL_WERROR is not on in our own build" >&2; exit 1; }
echo "== embedded: no tests, no -Werror, library checks pass; our own build: -Werror"
