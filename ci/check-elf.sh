#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Checks a built libmodel_jni.so as an app store and an Android loader see it:
#   - every LOAD segment aligned to at least 16 KB (devices with 16 KB pages);
#   - full RELRO: a GNU_RELRO segment and BIND_NOW;
#   - no text relocations, no executable stack;
#   - stack protector in use (the library calls __stack_chk_fail);
#   - dynamic exports exactly the names of src/exports.map, plus any
#     Java_com_tarn_model_* native; nothing else, nothing of a C++ runtime.
#
# usage: ci/check-elf.sh LIBRARY [TOOL_PREFIX]
#   TOOL_PREFIX selects the binutils of a cross build, e.g. aarch64-linux-gnu-
# Prints every failure and exits 1 when there is one.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
lib=${1:?usage: ci/check-elf.sh LIBRARY [TOOL_PREFIX]}
prefix=${2:-}
map=${MODEL_EXPORTS_MAP:-$root/src/exports.map}
readelf=${prefix}readelf
nm=${prefix}nm
[ -f "$lib" ] || { echo "no such library: $lib" >&2; exit 2; }

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

headers=$($readelf -lW "$lib")
dynamic=$($readelf -dW "$lib")

# Alignment of each LOAD segment (last column of readelf -lW).
loads=$(echo "$headers" | awk '$1 == "LOAD" { print $NF }')
[ -n "$loads" ] || fail "no LOAD segment"
for align in $loads; do
  [ $((align)) -ge 16384 ] || fail "LOAD segment aligned to $align, less than 16 KB (0x4000)"
done

echo "$headers" | grep -q 'GNU_RELRO' || fail "no GNU_RELRO segment (link with -z relro)"
echo "$dynamic" | grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' || fail "not BIND_NOW (link with -z now)"
echo "$dynamic" | grep -q 'TEXTREL' && fail "text relocations present"
echo "$headers" | awk '$1 == "GNU_STACK" && $(NF-1) ~ /E/ { bad = 1 } END { exit !bad }' &&
  fail "executable stack"

undefined=$($nm -D --undefined-only "$lib" | awk '{ print $NF }' | sed 's/@.*//')
echo "$undefined" | grep -qx '__stack_chk_fail' || fail "no stack protector (__stack_chk_fail not referenced)"

# Exports against the version script: its global names, one per line.
expected=$(sed -e 's:/\*.*\*/::g' "$map" | awk '
  /^[[:space:]]*local:/ { local = 1 }
  !local && /^[[:space:]]*[A-Za-z_][A-Za-z0-9_]*;/ { gsub(/[[:space:];]/, ""); print }' | sort -u)
[ -n "$expected" ] || { echo "no exported names found in $map" >&2; exit 2; }
exported=$($nm -D --defined-only "$lib" | awk '{ print $NF }' | sed 's/@.*//' | sort -u)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
echo "$expected" >"$tmp/expected"
echo "$exported" >"$tmp/exported"
extra=$(grep -v '^Java_com_tarn_model_' "$tmp/exported" | comm -23 - "$tmp/expected")
missing=$(comm -23 "$tmp/expected" "$tmp/exported")
if [ -n "$extra" ]; then
  fail "exported but not in $(basename "$map"): $(echo "$extra" | tr '\n' ' ')"
  echo "$extra" | grep -q '^_Z' && fail "C++ symbols exported: $(echo "$extra" | grep '^_Z' | tr '\n' ' ')"
fi
[ -z "$missing" ] || fail "in $(basename "$map") but not exported: $(echo "$missing" | tr '\n' ' ')"

natives=$(echo "$exported" | grep -c '^Java_com_tarn_model_' || true)
total=$(echo "$exported" | grep -c . || true)
if [ "$failures" -ne 0 ]; then
  echo "== $lib: $failures check(s) failed"
  exit 1
fi
echo "== $lib: LOAD aligned $(echo "$loads" | sort -u | tr '\n' ' '); full RELRO; no TEXTREL; stack protector;" \
  "$total exports ($natives Java_com_tarn_model_* natives)"
