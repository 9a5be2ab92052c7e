#!/bin/sh
# Sets up a fresh Debian machine, builds the library and model-tool, and runs
# model-tool on the project's sample models.
set -e
cd "$(dirname "$0")"
sh tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" >/dev/null
./model-tool info
