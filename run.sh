#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Sets up a fresh Debian machine, builds the library and model-tool, prints what
# the library reports about the sample models and renders each of them, with
# its shadow, to an animated GIF in out/.
set -e
cd "$(dirname "$0")"
sh tools/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$(nproc)" >/dev/null
./model-tool info
./model-tool render --shadow
