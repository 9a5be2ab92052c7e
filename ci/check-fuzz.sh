#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Builds the libFuzzer targets (clang, ASan + UBSan) and fuzzes each format
# for a fixed time, starting from the committed seeds (fuzz/corpus/), the real
# model files of Debian's assimp-testmodels and the project's shared MS3D
# models, each followed by a few sets of control bytes. Fails when a fuzzer
# finds a crash, a sanitizer report, a leak, a timeout or an over-large
# allocation; the input is left in the artifacts folder printed.
#
# usage: ci/check-fuzz.sh [seconds per target] [parallel jobs] [ms3d|md2]...
#   defaults: 60 s, nproc jobs, both targets
# Build folder: $MODEL_BUILD_ROOT/build-fuzz (MODEL_BUILD_ROOT defaults to the
# project root); the corpus that grows during the run stays there. Inputs are
# cut at $MODEL_FUZZ_MAX_LEN bytes (default 262144: the larger real files enter
# as their first 256 KiB).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build_root=${MODEL_BUILD_ROOT:-$root}
seconds=${1:-60}
jobs=${2:-$(nproc)}
if [ $# -ge 2 ]; then shift 2; else shift $#; fi
targets=${*:-ms3d md2}
dir=$build_root/build-fuzz
system=/usr/share/assimp/models
shared=$root/../shared/models

echo "== building the fuzzers in $dir"
(cd "$root" && cmake --preset fuzz -B "$dir" >/dev/null)
cmake --build "$dir" -j "$(nproc)" >/dev/null

# A seed from a real model file: the file, then control bytes.
seed() { # file corpus-dir
  name=$(basename "$1")
  cat "$1" >"$2/real-$name-0"
  head -c 32 /dev/zero >>"$2/real-$name-0"
  cat "$1" >"$2/real-$name-1"
  printf '\376\377\003\001\002\001\377\001\001\001\001\003\000\002\001\001\001\001\001\377\001\001\001\001\001\001\001\001\001\001\001\001' >>"$2/real-$name-1"
}

status=0
for format in $targets; do
  corpus=$dir/corpus-$format
  artifacts=$dir/artifacts-$format
  mkdir -p "$corpus" "$artifacts"
  cp "$root/fuzz/corpus/$format"/* "$corpus/"
  if [ "$format" = ms3d ]; then
    for f in "$system"/MS3D/*.ms3d "$shared"/ms3d/*.ms3d; do [ -f "$f" ] && seed "$f" "$corpus"; done
  else
    for f in "$system"/MD2/*.md2; do [ -f "$f" ] && seed "$f" "$corpus"; done
  fi
  echo "== fuzzing $format for $seconds s with $jobs jobs"
  log=$dir/fuzz-$format.log
  set +e
  (cd "$dir" && "./${format}_fuzzer" -fork="$jobs" -max_total_time="$seconds" -timeout=20 \
     -rss_limit_mb=2048 -malloc_limit_mb=1024 -max_len="${MODEL_FUZZ_MAX_LEN:-262144}" \
     -dict="$root/fuzz/$format.dict" -artifact_prefix="$artifacts/" -print_final_stats=1 \
     "$corpus" >"$log" 2>&1)
  rc=$?
  set -e
  grep -E '^#[0-9]+: cov' "$log" | tail -1 || true
  grep -E 'stat::|INFO: fuzzed for|DONE' "$log" | tail -8 || true
  if [ $rc -ne 0 ] || [ -n "$(ls -A "$artifacts")" ]; then
    echo "!! $format: the fuzzer found a fault; inputs in $artifacts, log $log" >&2
    grep -E 'ERROR|SUMMARY|runtime error|model life|fake JNI' "$log" | head -20 >&2 || true
    status=1
  fi
done
exit $status
