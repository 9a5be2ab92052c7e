#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Instructions our workloads execute on arm64, the CPU most phones have: the
# aarch64 cross build of model_workload (bench/workloads) runs under
# qemu-aarch64 with an instruction-counting plugin (insn_count.c), each
# workload with 16 and with 32 iterations; the difference over 16 is one
# iteration (one round of the 16 animation positions), start-up and set-up
# taken off. Prints lines "BENCHMARK instructions", named as model_compare
# names the same work (bench/compare.sh shows them beside the x86-64 counts).
# The peers are not counted: Debian's arm64 Irrlicht and Assimp would need a
# multiarch arm64 root for their dependencies.
#
# usage: bench/arm64-instructions.sh [OUT]   (default: standard output)
# MODEL_ARM64_BUILD names the cross build folder (default: build-aarch64-linux-gnu).
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
out=${1:-/dev/stdout}
triple=aarch64-linux-gnu
dir=${MODEL_ARM64_BUILD:-$root/build-$triple}
sh tools/install-deps.sh g++-aarch64-linux-gnu qemu-user
sh ci/cross-googletest.sh "$root/ci/toolchains/$triple.cmake" "$dir/googletest" "$dir/target-prefix"
cmake --preset arm64 -B "$dir/model" -DMODEL_TARGET_PREFIX="$dir/target-prefix" \
  -DGTest_DIR="$dir/target-prefix/lib/cmake/GTest" >/dev/null
jobs=$(nproc); [ "$jobs" -gt 8 ] && jobs=8
cmake --build "$dir/model" -j "$jobs" --target model_workload >/dev/null
plugin="$dir/insn_count.so"
cc -shared -fPIC -O2 -Wall -Werror -o "$plugin" bench/workloads/insn_count.c

runner="$dir/model/bench/workloads/model_workload"
# shellcheck source=ci/target-run.sh
. "$root/ci/target-run.sh"
MODEL_QEMU_OPTIONS="-plugin $plugin"
count() {  # WORK FILE ITERATIONS -> instructions of the whole run (the cross sysroot's libraries)
  target_run "$triple" 300 "$runner" "$@" 2>&1 >/dev/null | awk '$1 == "instructions" { print $2 }'
}
per() {  # NAME WORK FILE
  [ "$3" = wuson4 ] || [ -f "$3" ] || return 0
  few=$(count "$2" "$3" 16)
  many=$(count "$2" "$3" 32)
  [ -n "$few" ] && [ -n "$many" ] && echo "$1 $(((many - few) / 16))"
}

md2=/usr/share/assimp/models/MD2
ms3d=/usr/share/assimp/models/MS3D
shared=../shared/models/ms3d
{
  for f in faerie sydney; do
    per "load/md2/$f/ours" md2_parse "$md2/$f.md2"
    per "load/md2/$f/ready" md2_ready "$md2/$f.md2"
    per "md2_fill/$f/ours" md2_fill "$md2/$f.md2"
  done
  for path in $ms3d/Wuson.ms3d $ms3d/jeep1.ms3d $ms3d/twospheres.ms3d $ms3d/twospheres_withmats.ms3d \
    $shared/ninja.ms3d $shared/TBone.ms3d $shared/Woman4.ms3d; do
    f=$(basename "$path" .ms3d)
    per "load/ms3d/$f/ours" ms3d_parse "$path"
    per "load/ms3d/$f/ready" ms3d_ready "$path"
  done
  for path in $shared/ninja.ms3d wuson4; do
    f=$(basename "$path" .ms3d)
    per "ms3d_skin/$f/ours" ms3d_frame "$path"
    per "ms3d_skin/$f/set_frame_only" ms3d_set_frame "$path"
    per "ms3d_skin/$f/fill_only" ms3d_fill "$path"
  done
} >"$out"
