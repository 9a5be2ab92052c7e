#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Soak of the Java model layer: CYCLES (default 100000) load, animate, fill and
# close cycles of Ms3dModel and Md2Model on Debian's assimp test models,
# printing the JVM's resident memory every tenth of the run. Flat figures
# after the first sample mean nothing leaks.
#
# usage: bench/soak.sh [CYCLES]     MODEL_SOAK_BUILD names the build directory (default: build).
set -e
cd "$(dirname "$0")/.."
cycles=${1:-100000}
build=${MODEL_SOAK_BUILD:-build}
classes="$build/bench-soak"
. bench/java-bench-build.sh
java_bench_build "$build" "$classes" "$build/java/model_jni.jar" bench/java/com/tarn/model/bench/ModelSoak.java
models=/usr/share/assimp/models
# A small fixed heap, so that the Java side cannot hide growth in a heap that
# is still expanding.
exec "$java_bin" -Xms64m -Xmx64m -cp "$classes:$build/java/model_jni.jar" -Djava.library.path="$build/lib" \
  com.tarn.model.bench.ModelSoak "$cycles" "$models/MD2/faerie.md2" "$models/MS3D/jeep1.ms3d" \
  "$models/MD2/sydney.md2" "$models/MS3D/Wuson.ms3d" "$models/MS3D/twospheres_withmats.ms3d"
