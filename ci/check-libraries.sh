#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Builds libmodel_jni.so for the host and, with Debian's cross compilers, for
# the CPUs of Android's arm64-v8a, armeabi-v7a and x86 (the library alone, as
# under the NDK), runs ci/check-elf.sh on each and prints the stripped sizes.
# First shows that the check can fail: a library linked without our flags
# must be refused.
#
# usage: ci/check-libraries.sh
# Host library: $MODEL_HOST_BUILD (default build/, configured if absent).
# Other builds: $MODEL_BUILD_ROOT/build-lib-<triple> and build-lib-static-runtime
# (default: the project root).
# Installs the cross compilers when missing (as root, or through sudo).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build_root=${MODEL_BUILD_ROOT:-$root}
host_build=${MODEL_HOST_BUILD:-$root/build}
jobs=${MODEL_JOBS:-$(nproc)}
check=$root/ci/check-elf.sh
. "$root/ci/android.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

sh "$root/tools/install-deps.sh" g++-aarch64-linux-gnu g++-arm-linux-gnueabihf g++-i686-linux-gnu

echo "== the check refuses a library linked with the toolchain's defaults"
cat >"$tmp/plain.c" <<'EOF'
void fill(char* p) { p[0] = 1; }
int Java_com_tarn_model_Probe_run(void) { char b[64]; fill(b); return b[0]; }
EOF
cc -shared -fPIC -O2 -fno-stack-protector -Wl,-z,max-page-size=4096 -Wl,-z,lazy -o "$tmp/plain.so" "$tmp/plain.c"
if sh "$check" "$tmp/plain.so" >"$tmp/plain.log"; then
  cat "$tmp/plain.log"
  echo "ci/check-elf.sh accepted a library without our link flags" >&2
  exit 1
fi
for expected in 'less than 16 KB' 'not BIND_NOW' 'no stack protector' 'not in exports.map: fill' 'not exported: AddPointToBounds'; do
  grep -q "$expected" "$tmp/plain.log" || { cat "$tmp/plain.log"; echo "missing complaint: $expected" >&2; exit 1; }
done

sizes=$tmp/sizes
report() {  # name library tool-prefix
  sh "$check" "$2" "$3"
  "${3}strip" --strip-unneeded -o "$tmp/$1.so" "$2"
  printf '%-20s %8d bytes stripped (%d unstripped)\n' "$1" "$(wc -c <"$tmp/$1.so")" "$(wc -c <"$2")" >>"$sizes"
}

echo "== host"
[ -f "$host_build/CMakeCache.txt" ] || (cd "$root" && cmake --preset dev -B "$host_build" >/dev/null)
cmake --build "$host_build" -j "$jobs" --target model_jni >/dev/null
report "$(uname -m)" "$host_build/lib/libmodel_jni.so" ""

# The C++ runtime linked into the library, as the NDK's c++_static does:
# none of it may be exported, and no C++ runtime library is needed.
echo "== host, C++ runtime linked statically"
static=$(build_library static-runtime)
if readelf -d "$static" | grep NEEDED | grep -E -q 'libstdc\+\+|libgcc_s'; then
  echo "the library built with a static C++ runtime still needs a shared one" >&2
  exit 1
fi
report "$(uname -m)-static-c++" "$static" ""

for triple in aarch64-linux-gnu arm-linux-gnueabihf i686-linux-gnu; do
  echo "== $triple"
  lib=$(build_library "$triple")
  report "$triple" "$lib" "$triple-"
done

echo "== sizes"
cat "$sizes"
