#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Sets up a fresh Debian machine (the packages building and testing need, when
# missing), builds everything from nothing into build/ and runs every test.
# Tests that need the shared model folder beside the project skip, naming the
# missing file, when it is absent.
set -e
cd "$(dirname "$0")"
sh tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)"
ctest --test-dir build --output-on-failure -j 4
