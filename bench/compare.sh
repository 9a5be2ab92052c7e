#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# One command for the side-by-side benchmarks: installs the peers (Assimp and
# Irrlicht, Debian packages) when missing, builds model_compare and the Java
# harness, runs the harness (in a warm JVM with the allocator as it comes,
# again with glibc told to keep freed memory, and a first load in fresh JVMs),
# counts the instructions of every native benchmark once under valgrind's
# callgrind (a machine's load cannot move them), counts ours and the peers
# on arm64 under qemu-aarch64
# (bench/arm64-instructions.sh: the peers are Debian's arm64 packages through
# multiarch), then runs model_compare, which prints the whole table (medians,
# targets in time and in instructions on x86-64 and arm64, memory, the Java
# figures) and writes the chart of the same run.
#
# usage: bench/compare.sh [--benchmark_filter=REGEX] [other Google Benchmark flags]
# MODEL_COMPARE_BUILD names the build directory (default: build);
# MODEL_COMPARE_CHART the chart written (default: docs/compare.svg);
# MODEL_COMPARE_FRESH_JVMS the number of fresh JVMs per first load (default 7);
# MODEL_COMPARE_NO_COUNT=1 skips the instruction counts, MODEL_COMPARE_NO_ARM64=1
# those of arm64 (bench/arm64-instructions.sh).
set -e
cd "$(dirname "$0")/.."
sh tools/install-deps.sh
# valgrind: callgrind counts the instructions (its header is needed at the build).
sh tools/install-deps.sh libassimp-dev libirrlicht-dev valgrind

build=${MODEL_COMPARE_BUILD:-build}
chart=${MODEL_COMPARE_CHART:-docs/compare.svg}
fresh=${MODEL_COMPARE_FRESH_JVMS:-7}
jobs=$(nproc); [ "$jobs" -gt 8 ] && jobs=8
cmake --preset dev -B "$build" >/dev/null
cmake --build "$build" -j "$jobs" --target model_compare model_jni model_java >/dev/null

javac_bin=javac
java_bin=java
if [ -n "$JAVA_HOME" ]; then javac_bin="$JAVA_HOME/bin/javac"; java_bin="$JAVA_HOME/bin/java"; fi
classes="$build/bench-java"
rm -rf "$classes"
"$javac_bin" -Xlint:all -Werror -encoding UTF-8 -cp "$build/java/model_jni.jar" -d "$classes" \
  bench/java/com/tarn/model/bench/JniBench.java
jvm() { "$java_bin" -cp "$classes:$build/java/model_jni.jar" -Djava.library.path="$build/lib" com.tarn.model.bench.JniBench "$@"; }

# The models the harness runs on: the real files and the generated four-influence Wuson.
models="$build/compare-models"
mkdir -p "$models"
"$build/bench/compare/model_compare" --write_models="$models"
md2="/usr/share/assimp/models/MD2/faerie.md2 /usr/share/assimp/models/MD2/sydney.md2"
ms3d="/usr/share/assimp/models/MS3D/Wuson.ms3d $models/wuson4.ms3d"
[ -f ../shared/models/ms3d/ninja.ms3d ] && ms3d="../shared/models/ms3d/ninja.ms3d $ms3d"

figures="$build/java-figures.txt"
rm -f "$figures"
# shellcheck disable=SC2086
jvm warm default "$figures" $md2 $ms3d
# glibc keeps what is freed: no trimming of the heap top, no mmap for big blocks.
# shellcheck disable=SC2086
MALLOC_TRIM_THRESHOLD_=1073741824 MALLOC_MMAP_THRESHOLD_=33554432 MALLOC_TOP_PAD_=16777216 \
  jvm warm kept "$figures" $md2 $ms3d
i=0
while [ "$i" -lt "$fresh" ]; do
  for f in $md2 $ms3d; do jvm first "$figures" "$f"; done
  i=$((i + 1))
done

# Instructions per iteration: every benchmark runs twice under callgrind, with
# few and with many iterations, each run dumped as "NAME@ITERATIONS"; the
# difference of the two counts over the difference of the iterations is one
# iteration, whatever the benchmark does around its loop.
instructions="$build/instructions.txt"
rm -f "$instructions"
if [ -z "$MODEL_COMPARE_NO_COUNT" ]; then
  counts="$build/callgrind"
  rm -rf "$counts"
  mkdir -p "$counts"
  # glibc copies and clears large blocks with rep movsb / rep stosb, which
  # callgrind counts once per byte; told never to, it uses its vector loops,
  # counted as the instructions they are.
  GLIBC_TUNABLES=glibc.cpu.x86_rep_movsb_threshold=2147483647:glibc.cpu.x86_rep_stosb_threshold=2147483647 \
  valgrind --tool=callgrind --callgrind-out-file="$counts/out" \
    "$build/bench/compare/model_compare" --count_instructions "$@" >"$counts/log" 2>&1
  awk '/^desc: Trigger: Client Request: / { name = $5 }
       /^summary: / { if (name != "") print name, $2; name = "" }' "$counts"/out.* |
    awk '{ at = index($1, "@"); key = substr($1, 1, at - 1); n = substr($1, at + 1) + 0
           if (!(key in lo) || n < lo[key]) { lo[key] = n; loCount[key] = $2 }
           if (!(key in hi) || n > hi[key]) { hi[key] = n; hiCount[key] = $2 } }
         END { for (k in lo) if (hi[k] > lo[k]) printf "%s %.1f\n", k, (hiCount[k] - loCount[k]) / (hi[k] - lo[k]) }' \
    >"$instructions"
fi

# Ours and the peers on arm64: the same work counted under qemu-aarch64 (cross builds).
arm64="$build/arm64-instructions.txt"
rm -f "$arm64"
if [ -z "$MODEL_COMPARE_NO_ARM64" ]; then sh bench/arm64-instructions.sh "$arm64"; fi

# The native side; the per-benchmark output goes to the log, the table to stdout.
mkdir -p "$(dirname "$chart")"
MODEL_COMPARE_JAVA="$figures" MODEL_COMPARE_INSTRUCTIONS="$instructions" MODEL_COMPARE_ARM64="$arm64" \
  MODEL_COMPARE_LOG="$build/model_compare.log" \
  MODEL_COMPARE_CHART="$chart" "$build/bench/compare/model_compare" "$@"
