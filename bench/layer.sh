#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# What calls of the Java layer cost (LayerBench): clean and dirty fills,
# setFrame and queries of Md2Model (sydney.md2) and Ms3dModel (Wuson.ms3d),
# medians per call in a warm JVM.
#
# usage: bench/layer.sh [JAR]   JAR: the Java classes to measure (default:
# the build's model_jni.jar), e.g. a jar of an earlier commit to compare with.
# MODEL_LAYER_BUILD names the build directory (default: build).
set -e
cd "$(dirname "$0")/.."
build=${MODEL_LAYER_BUILD:-build}
jar=${1:-$build/java/model_jni.jar}
classes="$build/bench-layer"
. bench/java-bench-build.sh
java_bench_build "$build" "$classes" "$jar" bench/java/com/tarn/model/bench/LayerBench.java
models=/usr/share/assimp/models
exec "$java_bin" -cp "$classes:$jar" -Djava.library.path="$build/lib" \
  com.tarn.model.bench.LayerBench "$models/MD2/sydney.md2" "$models/MS3D/Wuson.ms3d"
