#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Builds the benchmarks and runs them, printing the figures.
set -e
cd "$(dirname "$0")/.."
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$(nproc)" --target model_bench >/dev/null
exec build/bench/model_bench --benchmark_min_time=0.2 "$@"
