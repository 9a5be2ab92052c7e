#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# One command for the side-by-side benchmarks: installs the peers (Assimp and
# Irrlicht, Debian packages) when missing, builds model_compare and the Java
# harness, runs the harness (in a warm JVM with the allocator as it comes,
# again with glibc told to keep freed memory, and a first load in fresh JVMs),
# then model_compare, which prints the whole table (medians, targets, memory,
# the Java figures) and writes the chart of the same run.
#
# usage: bench/compare.sh [--benchmark_filter=REGEX] [other Google Benchmark flags]
# MODEL_COMPARE_BUILD names the build directory (default: build);
# MODEL_COMPARE_CHART the chart written (default: docs/compare.svg);
# MODEL_COMPARE_FRESH_JVMS the number of fresh JVMs per first load (default 7).
set -e
cd "$(dirname "$0")/.."
sh tools/install-deps.sh
sh tools/install-deps.sh libassimp-dev libirrlicht-dev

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

# The native side; the per-benchmark output goes to the log, the table to stdout.
mkdir -p "$(dirname "$chart")"
MODEL_COMPARE_JAVA="$figures" MODEL_COMPARE_LOG="$build/model_compare.log" MODEL_COMPARE_CHART="$chart" \
  "$build/bench/compare/model_compare" "$@"
