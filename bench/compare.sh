#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# One command for the side-by-side benchmarks: installs the peers (Assimp and
# Irrlicht, Debian packages) when missing, builds model_compare and the Java
# harness, runs both and prints the table of medians and ratios, all measured
# in this run, with the CPU model.
#
# usage: bench/compare.sh [--benchmark_filter=REGEX] [other Google Benchmark flags]
# MODEL_COMPARE_BUILD names the build directory (default: build).
set -e
cd "$(dirname "$0")/.."
sh tools/install-deps.sh
peers=""
for p in libassimp-dev libirrlicht-dev; do
  dpkg -s "$p" >/dev/null 2>&1 || peers="$peers $p"
done
if [ -n "$peers" ]; then
  echo "installing:$peers"
  if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
  $sudo apt-get install -y $peers >/dev/null || { $sudo apt-get update >/dev/null && $sudo apt-get install -y $peers >/dev/null; }
fi

build=${MODEL_COMPARE_BUILD:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target model_compare model_jni model_java >/dev/null

# The Java harness: clean and dirty fills through JNI.
javac_bin=javac
java_bin=java
if [ -n "$JAVA_HOME" ]; then javac_bin="$JAVA_HOME/bin/javac"; java_bin="$JAVA_HOME/bin/java"; fi
classes="$build/bench-java"
rm -rf "$classes"
"$javac_bin" -Xlint:all -Werror -encoding UTF-8 -cp "$build/java/model_jni.jar" -d "$classes" \
  bench/java/com/tarn/model/bench/FillBench.java
figures="$build/java-figures.txt"
"$java_bin" -Xss8m -cp "$classes:$build/java/model_jni.jar" -Djava.library.path="$build/lib" \
  com.tarn.model.bench.FillBench /usr/share/assimp/models/MD2/faerie.md2 ../shared/models/ms3d/ninja.ms3d "$figures"

# The native side; the per-benchmark output goes to the log, the table to stdout.
MODEL_COMPARE_JAVA="$figures" MODEL_COMPARE_LOG="$build/model_compare.log" \
  "$build/bench/compare/model_compare" "$@"
