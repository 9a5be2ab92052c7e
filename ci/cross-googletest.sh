#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# GoogleTest for a cross target, from the Debian sources, installed once into
# PREFIX (which the cross presets take as MODEL_TARGET_PREFIX).
#
# usage: ci/cross-googletest.sh TOOLCHAIN_FILE BUILD_DIR PREFIX
set -eu
toolchain=$1
dir=$2
prefix=$3
if [ ! -f "$prefix/.gtest-done" ]; then
  echo "== GoogleTest for $(basename "$toolchain" .cmake)"
  cmake -S /usr/src/googletest -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON >/dev/null
  cmake --build "$dir" -j "$(nproc)" >/dev/null
  cmake --install "$dir" >/dev/null
  touch "$prefix/.gtest-done"
fi
