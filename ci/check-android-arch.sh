#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Cross-compiles the library and the native test suite for an Android CPU
# architecture with Debian's cross compilers and runs the suite under
# qemu-user, with the cross libraries (ci/target-run.sh). Then checks that the
# library contains no fused multiply-add instruction and that the model-life
# hashes of the real model files (every float the library hands to Java) are
# the same bits as on this host.
#
# usage: ci/check-android-arch.sh arm64-v8a|armeabi-v7a|x86   (or aarch64|armv7|i686)
# Needs: g++-aarch64-linux-gnu, g++-arm-linux-gnueabihf or g++-i686-linux-gnu, qemu-user, and the
# googletest sources in /usr/src/googletest (ci/hardening.sh installs them).
# Build folders: $MODEL_BUILD_ROOT/build-<triple> and, for the host's hashes,
# $MODEL_HOST_BUILD (any configured host build; default
# $MODEL_BUILD_ROOT/build-host-hashes). MODEL_BUILD_ROOT defaults to the
# project root.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build_root=${MODEL_BUILD_ROOT:-$root}
jobs=$(nproc)

case ${1:-} in
  arm64-v8a|aarch64|arm64) triple=aarch64-linux-gnu; preset=arm64; qemu=qemu-aarch64; fma='fmadd|fmsub|fnmadd|fnmsub|fmla|fmls' ;;
  armeabi-v7a|armv7|arm|armhf) triple=arm-linux-gnueabihf; preset=armv7; qemu=qemu-arm; fma='(vfma|vfms|vfnma|vfnms)\.f(16|32|64)' ;;
  # 32-bit x86 runs on the x86-64 host itself, through the cross sysroot's
  # loader (qemu-i386 stalls on the tests that load on two threads).
  x86|i686) triple=i686-linux-gnu; preset=x86; qemu=native; fma='vfn?m(add|sub)[0-9]*[ps][sd]' ;;
  *) echo "usage: $0 arm64-v8a|armeabi-v7a|x86" >&2; exit 2 ;;
esac
toolchain=$root/ci/toolchains/$triple.cmake
dir=$build_root/build-$triple
prefix=$dir/target-prefix

# GoogleTest for the target, from the Debian sources.
sh "$root/ci/cross-googletest.sh" "$toolchain" "$dir/googletest" "$prefix"

echo "== library and native tests for $triple"
(cd "$root" && cmake --preset "$preset" -B "$dir/model" -DMODEL_TARGET_PREFIX="$prefix" \
  -DGTest_DIR="$prefix/lib/cmake/GTest" >/dev/null)
cmake --build "$dir/model" -j "$jobs" --target model_jni model_tests model_life_hashes

# Operation-by-operation arithmetic: no multiply-add may have been fused.
# (ARMv7's VFP vmla/vmls/vnmla/vnmls are not fused: they round the product
# before the addition, exactly as a multiply followed by an add, so the
# compiler may use them; the hash comparison below shows the same bits.)
objdump=$triple-objdump
lib=$dir/model/lib/libmodel_jni.so
[ -f "$lib" ] || { echo "no $lib" >&2; exit 1; }
fused=$($objdump -d "$lib" | grep -E -c "[[:space:]]($fma)[[:space:].]" || true)
echo "== fused multiply-add instructions in libmodel_jni.so: $fused"
[ "$fused" -eq 0 ] || { $objdump -d "$lib" | grep -E "[[:space:]]($fma)[[:space:].]" | head; exit 1; }

# shellcheck source=ci/target-run.sh
. "$root/ci/target-run.sh"
# Each run of the target takes the cross sysroot's libraries and is bounded in
# time (ci/target-run.sh): the suite takes about two minutes under qemu.
target() { target_run "$triple" 1200 "$@"; }

echo "== native tests under $qemu"
target "$dir/model/tests/model_tests" --gtest_brief=1

echo "== model-life hashes: host against $triple"
host=${MODEL_HOST_BUILD:-$build_root/build-host-hashes}
[ -f "$host/CMakeCache.txt" ] || (cd "$root" && cmake --preset dev -B "$host" >/dev/null)
cmake --build "$host" -j "$jobs" --target model_life_hashes >/dev/null
"$host/tests/model_life_hashes" >"$dir/hashes-host.txt"
target "$dir/model/tests/model_life_hashes" >"$dir/hashes-$triple.txt"
if ! diff "$dir/hashes-host.txt" "$dir/hashes-$triple.txt"; then
  echo "model-life results differ between the host and $triple" >&2
  exit 1
fi
echo "== $(wc -l <"$dir/hashes-host.txt") model lives bit-identical on $triple and the host"
