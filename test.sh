#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Sets up a fresh Debian machine (the packages building and testing need, when
# missing), builds everything from nothing into build/ (the dev preset) and
# runs every test. Tests that need the shared model folder beside the project
# skip, naming the missing file, when it is absent.
# Extra arguments go to ctest, e.g. ./test.sh -R Md2Loader
set -e
cd "$(dirname "$0")"
sh tools/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$(nproc)"
ctest --preset dev "$@"
