#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Many characters of one file from Java: COUNT (default 100) loads against one
# load and COUNT instances, of Woman4.ms3d (the shared models, when present)
# and faerie.md2, each way in a fresh JVM; prints the time taken and the growth
# of the resident set with every character alive; then, in a JVM of its own,
# the time of creating an instance against a load once the code is warm.
#
# usage: bench/instances-java.sh [COUNT]     MODEL_BENCH_BUILD names the build directory (default: build).
set -e
cd "$(dirname "$0")/.."
count=${1:-100}
build=${MODEL_BENCH_BUILD:-build}
classes="$build/bench-instance-memory"
. bench/java-bench-build.sh
java_bench_build "$build" "$classes" "$build/java/model_jni.jar" bench/java/com/tarn/model/bench/InstanceMemory.java
for file in ../shared/models/ms3d/Woman4.ms3d /usr/share/assimp/models/MD2/faerie.md2; do
  if [ ! -f "$file" ]; then echo "missing $file: not measured"; continue; fi
  for way in loads instances; do
    "$java_bin" -cp "$classes:$build/java/model_jni.jar" -Djava.library.path="$build/lib" \
      com.tarn.model.bench.InstanceMemory "$way" "$count" "$file"
  done
  "$java_bin" -cp "$classes:$build/java/model_jni.jar" -Djava.library.path="$build/lib" \
    com.tarn.model.bench.InstanceMemory create 201 "$file"
done
