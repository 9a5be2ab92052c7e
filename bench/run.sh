#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Builds the benchmarks and runs them, printing the figures.
set -e
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target model_bench >/dev/null
exec build/bench/model_bench --benchmark_min_time=0.2 "$@"
