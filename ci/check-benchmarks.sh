#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# The benchmarks build, so that they cannot rot: installs the two peers
# (Debian libassimp-dev and libirrlicht-dev) when missing, builds
# model_compare (the side-by-side benchmark, which exists only where both
# peers are installed) and model_bench in the README's build folder, and
# compiles the Java harness against the library's jar. Nothing is run: the
# figures come from bench/compare.sh on a quiet machine, not from CI.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
sh "$root/tools/install-deps.sh" libassimp-dev libirrlicht-dev
build="$root/build"
jobs=$(nproc); [ "$jobs" -gt 8 ] && jobs=8
(cd "$root" && cmake --preset dev -B "$build" >/dev/null)
cmake --build "$build" -j "$jobs" --target model_compare peer_workload model_bench model_java
classes=$(mktemp -d)
trap 'rm -rf "$classes"' EXIT
javac -Xlint:all -Werror -encoding UTF-8 -cp "$build/java/model_jni.jar" -d "$classes" \
  "$root"/bench/java/com/tarn/model/bench/*.java
echo "benchmarks build: model_compare, peer_workload, model_bench, the Java harness"
