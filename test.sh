#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Builds everything from nothing into build/ and runs every test.
set -e
cd "$(dirname "$0")"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)"
ctest --test-dir build --output-on-failure -j 4
