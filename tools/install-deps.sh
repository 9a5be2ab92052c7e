#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Installs Debian packages when missing: the ones named as arguments, or with
# no argument the ones building and testing need. Runs apt-get as root, or
# through sudo when that is available. Every script that needs a package
# installs it through this one.
set -e
if [ $# -gt 0 ]; then
  packages="$*"
else
  # proguard-cli for the keep-rule test. The second line: JOGL, Mesa and Xvfb for model-tool render --gl and the GL tests.
  packages="build-essential cmake openjdk-17-jdk-headless googletest libgtest-dev libbenchmark-dev junit5 assimp-testmodels proguard-cli
    libjogl2-java libjogl2-jni libgluegen2-rt-java libgl1-mesa-dri xvfb xauth"
fi
missing=""
for p in $packages; do
  dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "== installing:$missing"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get install -y $missing >/dev/null || { $sudo apt-get update >/dev/null && $sudo apt-get install -y $missing >/dev/null; }
