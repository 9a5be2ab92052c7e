#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Source coverage of the library reached by fuzz corpora: builds the fuzz
# targets with clang's source-based coverage, runs every input of the given
# corpus folders once, and prints llvm-cov's report for src/ (per file and in
# total).
#
# usage: ci/check-fuzz-coverage.sh MS3D_CORPUS_DIR MD2_CORPUS_DIR
#   e.g. the folders ci/check-fuzz.sh leaves: build-fuzz/corpus-ms3d ...
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build_root=${MODEL_BUILD_ROOT:-$root}
dir=$build_root/build-fuzz-coverage
ms3d=$(cd "$1" && pwd)
md2=$(cd "$2" && pwd)
(cd "$root" && cmake --preset fuzz-coverage -B "$dir" >/dev/null)
cmake --build "$dir" -j "$(nproc)" >/dev/null
cd "$dir"
rm -f ./*.profraw
LLVM_PROFILE_FILE=ms3d.profraw ./ms3d_fuzzer -runs=0 "$ms3d" >/dev/null 2>&1
LLVM_PROFILE_FILE=md2.profraw ./md2_fuzzer -runs=0 "$md2" >/dev/null 2>&1
llvm-profdata merge -o corpus.profdata ms3d.profraw md2.profraw
llvm-cov report ./ms3d_fuzzer -object ./md2_fuzzer -instr-profile=corpus.profdata "$root/src"
