#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Instructions executed on arm64, the CPU most phones have, by our workloads
# and by the peers' on the same files: the aarch64 cross builds of
# model_workload and peer_workload (bench/workloads) run under qemu-aarch64
# with an instruction-counting plugin (insn_count.c), each workload with few
# and with more iterations (16 and 32; 2 and 4 for the peers' loads, which
# take millions of instructions each); the difference over the difference of
# the iterations is one iteration, start-up and set-up taken off. Prints
# lines "BENCHMARK instructions", named as model_compare names the same work
# (bench/compare.sh judges the targets on them beside the x86-64 counts).
#
# Ours runs on the cross sysroot's libraries. The peers are Debian's arm64
# Irrlicht and Assimp, installed through multiarch (dpkg
# --add-architecture arm64, then libirrlicht-dev:arm64 and
# libassimp-dev:arm64; apt may upgrade this machine's C library to the arm64
# one's version, which multiarch requires): peer_workload is cross-linked
# against them (-rpath-link for their dependencies) and runs on that root
# (ci/target-run.sh). Without root or sudo for the install, or with
# MODEL_ARM64_NO_PEERS=1, the peers are not counted.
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

# The peers' arm64 packages through multiarch.
peers=${MODEL_ARM64_NO_PEERS:+0}
peers=${peers:-1}
if [ "$peers" = 1 ]; then
  if [ "$(id -u)" -eq 0 ]; then sudo=""; elif command -v sudo >/dev/null 2>&1; then sudo=sudo; else sudo=none; fi
  if [ "$sudo" = none ]; then
    echo "arm64 peers not counted: adding the arm64 architecture needs root" >&2
    peers=0
  elif ! dpkg --print-foreign-architectures | grep -qx arm64; then
    echo "== adding the arm64 architecture (multiarch) for the peers' arm64 packages" >&2
    $sudo dpkg --add-architecture arm64 && $sudo apt-get update >/dev/null || peers=0
  fi
  [ "$peers" = 1 ] && { sh tools/install-deps.sh libirrlicht-dev:arm64 libassimp-dev:arm64 || peers=0; }
fi
peer_options=""
if [ "$peers" = 1 ]; then
  # The peers' headers are the same on every architecture (Multi-Arch: same);
  # a folder of their own keeps the host's other headers out of the cross build.
  include="$dir/peer-include"
  mkdir -p "$include"
  ln -sfn /usr/include/irrlicht "$include/irrlicht"
  ln -sfn /usr/include/assimp "$include/assimp"
  lib=/usr/lib/$triple
  peer_options="-DMODEL_PEER_LIBRARIES=$(ls "$lib"/libIrrlicht.so.1.* | head -1);$(ls "$lib"/libassimp.so.? | head -1)
    -DMODEL_PEER_INCLUDE=$include -DMODEL_PEER_RPATH_LINK=$lib:/lib/$triple"
fi

sh ci/cross-googletest.sh "$root/ci/toolchains/$triple.cmake" "$dir/googletest" "$dir/target-prefix"
# shellcheck disable=SC2086
cmake --preset arm64 -B "$dir/model" -DMODEL_TARGET_PREFIX="$dir/target-prefix" \
  -DGTest_DIR="$dir/target-prefix/lib/cmake/GTest" $peer_options >/dev/null
jobs=$(nproc); [ "$jobs" -gt 8 ] && jobs=8
targets=model_workload
[ "$peers" = 1 ] && targets="$targets peer_workload"
# shellcheck disable=SC2086
cmake --build "$dir/model" -j "$jobs" --target $targets >/dev/null
plugin="$dir/insn_count.so"
cc -shared -fPIC -O2 -Wall -Werror -o "$plugin" bench/workloads/insn_count.c

# shellcheck source=ci/target-run.sh
. "$root/ci/target-run.sh"
MODEL_QEMU_OPTIONS="-plugin $plugin"
ours="$dir/model/bench/workloads/model_workload"
theirs="$dir/model/bench/workloads/peer_workload"
count() {  # RUN PROGRAM WORK FILE ITERATIONS -> instructions of the whole run
  run=$1
  shift
  $run "$triple" 600 "$@" 2>&1 >/dev/null | awk '$1 == "instructions" { print $2 }'
}
per() {  # NAME WORK FILE [FEW]: ours, on the cross sysroot
  [ "$3" = wuson4 ] || [ -f "$3" ] || return 0
  n=${4:-16}
  few=$(count target_run "$ours" "$2" "$3" "$n")
  many=$(count target_run "$ours" "$2" "$3" $((2 * n)))
  [ -n "$few" ] && [ -n "$many" ] && echo "$1 $(((many - few) / n))"
  return 0
}
peer() {  # NAME WORK FILE [FEW]: a peer's, on the multiarch root; nothing when it refuses the file
  [ "$peers" = 1 ] || return 0
  [ "$3" = wuson4 ] || [ -f "$3" ] || return 0
  n=${4:-16}
  few=$(count multiarch_run "$theirs" "$2" "$3" "$n")
  many=$(count multiarch_run "$theirs" "$2" "$3" $((2 * n)))
  [ -n "$few" ] && [ -n "$many" ] && [ "$many" -gt "$few" ] && echo "$1 $(((many - few) / n))"
  return 0
}

md2=/usr/share/assimp/models/MD2
ms3d=/usr/share/assimp/models/MS3D
shared=../shared/models/ms3d
{
  for f in faerie sydney; do
    per "load/md2/$f/ours" md2_parse "$md2/$f.md2"
    per "load/md2/$f/ready" md2_ready "$md2/$f.md2"
    per "md2_fill/$f/ours" md2_fill "$md2/$f.md2"
    peer "load/md2/$f/irrlicht" load_irrlicht "$md2/$f.md2" 2
    peer "load/md2/$f/assimp" load_assimp "$md2/$f.md2" 2
    peer "md2_fill/$f/irrlicht" md2_fill_irrlicht "$md2/$f.md2"
  done
  for path in $ms3d/Wuson.ms3d $ms3d/jeep1.ms3d $ms3d/twospheres.ms3d $ms3d/twospheres_withmats.ms3d \
    $shared/ninja.ms3d $shared/TBone.ms3d $shared/Woman4.ms3d; do
    f=$(basename "$path" .ms3d)
    per "load/ms3d/$f/ours" ms3d_parse "$path"
    per "load/ms3d/$f/ready" ms3d_ready "$path"
    peer "load/ms3d/$f/irrlicht" load_irrlicht "$path" 2
    peer "load/ms3d/$f/assimp" load_assimp "$path" 2
  done
  for path in $shared/ninja.ms3d wuson4; do
    f=$(basename "$path" .ms3d)
    per "ms3d_skin/$f/ours" ms3d_frame "$path"
    per "ms3d_skin/$f/set_frame_only" ms3d_set_frame "$path"
    per "ms3d_skin/$f/fill_only" ms3d_fill "$path"
    peer "ms3d_skin/$f/irrlicht" ms3d_skin_irrlicht "$path"
  done
} >"$out"
