#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Soak of instances: CYCLES (default 200000) instances created, animated,
# filled and closed on two threads while four threads keep animating their
# own instances of the same two models (the shared ninja.ms3d when present,
# else the project's robot sample; Debian's faerie.md2), printing the JVM's
# resident memory every tenth of the run. Flat figures after the first sample
# mean nothing leaks.
#
# usage: bench/instance-soak.sh [CYCLES]     MODEL_SOAK_BUILD names the build directory (default: build).
set -e
cd "$(dirname "$0")/.."
cycles=${1:-200000}
build=${MODEL_SOAK_BUILD:-build}
classes="$build/bench-instance-soak"
. bench/java-bench-build.sh
java_bench_build "$build" "$classes" "$build/java/model_jni.jar" bench/java/com/tarn/model/bench/InstanceSoak.java
ms3d=../shared/models/ms3d/ninja.ms3d
[ -f "$ms3d" ] || ms3d=samples/robot.ms3d
# A small fixed heap, so that the Java side cannot hide growth in a heap that
# is still expanding.
exec "$java_bin" -Xms64m -Xmx64m -cp "$classes:$build/java/model_jni.jar" -Djava.library.path="$build/lib" \
  com.tarn.model.bench.InstanceSoak "$cycles" "$ms3d" /usr/share/assimp/models/MD2/faerie.md2
