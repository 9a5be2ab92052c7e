#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Fails unless the release number agrees everywhere it is written: the CMake
# project, the Android module, com.tarn.model.ModelJni.VERSION and the newest
# entry of CHANGELOG.md.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake=$(sed -n 's/^project(model_jni VERSION \([0-9][0-9.]*\).*/\1/p' CMakeLists.txt)
gradle=$(sed -n 's/^version = "\([^"]*\)".*/\1/p' android/build.gradle.kts)
java=$(sed -n 's/.*String VERSION = "\([^"]*\)";.*/\1/p' java/com/tarn/model/ModelJni.java)
changelog=$(sed -n 's/^## \([0-9][0-9.]*\).*/\1/p' CHANGELOG.md | head -n 1)
echo "CMakeLists.txt: ${cmake:-?}  android/build.gradle.kts: ${gradle:-?}  ModelJni.VERSION: ${java:-?}  CHANGELOG.md: ${changelog:-?}"
if [ -z "$cmake" ] || [ "$cmake" != "$gradle" ] || [ "$cmake" != "$java" ] || [ "$cmake" != "$changelog" ]; then
  echo "the version numbers disagree" >&2
  exit 1
fi
echo "== version $cmake everywhere"
