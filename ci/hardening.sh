#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# CI hardening steps, in one script for .ci/run:
#   1. the native test suite under AddressSanitizer + UndefinedBehaviorSanitizer
#      (which includes the replay of fuzz/regressions/ and fuzz/corpus/ and the
#      hostile-input tests), then once under valgrind memcheck;
#   2. a short libFuzzer run of each target ($MODEL_FUZZ_SECONDS, default 60 s);
#   3. one Android CPU architecture (arm64-v8a) cross-built and tested under
#      qemu-user, with no fused multiply-add and results bit-identical to the
#      host's ($MODEL_ANDROID_ARCH, "none" to skip).
# Installs the Debian packages it needs first (as root, or through sudo).
# Build folders go under $MODEL_BUILD_ROOT (default: the project root).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
export MODEL_BUILD_ROOT=${MODEL_BUILD_ROOT:-$root}
fuzz_seconds=${MODEL_FUZZ_SECONDS:-60}
arch=${MODEL_ANDROID_ARCH:-arm64-v8a}
start=$(date +%s)

packages="clang libclang-rt-14-dev valgrind googletest g++-aarch64-linux-gnu qemu-user"
[ "$arch" = armeabi-v7a ] && packages="$packages g++-arm-linux-gnueabihf"
# shellcheck disable=SC2086
sh "$root/tools/install-deps.sh" $packages

step() { echo "== [$(( $(date +%s) - start )) s] $*"; }

# In CI the README's test command has built build/ already: valgrind and the
# host side of the ARM comparison use it instead of building again.
host_build=$MODEL_BUILD_ROOT/build-valgrind
if [ "${CI:-}" = true ] && [ -f "$root/build/CMakeCache.txt" ]; then
  host_build=$root/build
  export MODEL_VALGRIND_BUILD=$host_build
fi

step "sanitizers"
sh "$root/ci/check-sanitizers.sh" sanitize valgrind
step "fuzzing, $fuzz_seconds s per target"
sh "$root/ci/check-fuzz.sh" "$fuzz_seconds" "$(nproc)"
if [ "$arch" != none ]; then
  step "Android $arch under qemu"
  MODEL_HOST_BUILD=$host_build sh "$root/ci/check-android-arch.sh" "$arch"
fi
step "hardening checks passed"
