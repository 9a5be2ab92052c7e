#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Installs Debian packages when missing: the ones named as arguments, or with
# no argument the ones building and testing need. Every script that needs a
# package installs it through this one.
#
# A package counts as there when it is installed for this machine's
# architecture or for all (Architecture: all); a name with an architecture
# (pkg:arm64) is asked as it is. Asking without one is ambiguous once the
# machine has packages of a second architecture too (multiarch). When
# everything is there apt-get is never run. Otherwise apt-get installs the
# missing ones, as root or through sudo; without either, the script prints
# them and the command that installs them, and fails.
set -e
if [ $# -gt 0 ]; then
  packages="$*"
else
  # proguard-cli for the keep-rule test. The second line: JOGL, Mesa and Xvfb for model-tool render --gl and the GL tests.
  # The third: Node (npm ci installs the pinned validator and three.js), Assimp and gltfpack for the glTF checks.
  packages="build-essential cmake openjdk-17-jdk-headless googletest libgtest-dev libbenchmark-dev junit5 assimp-testmodels proguard-cli
    libjogl2-java libjogl2-jni libgluegen2-rt-java libgl1-mesa-dri xvfb xauth
    nodejs assimp-utils gltfpack"
  # Debian's npm is a package of its own; a Node that brings npm needs none.
  command -v npm >/dev/null 2>&1 || packages="$packages npm"
fi
arch=$(dpkg --print-architecture)

# Whether the package (pkg or pkg:arch) is installed for this machine.
installed() {
  case $1 in
    *:*) names=$1 ;;
    *) names="$1:$arch $1:all" ;;
  esac
  for name in $names; do
    [ "$(dpkg-query -W -f='${db:Status-Status}' "$name" 2>/dev/null)" = installed ] && return 0
  done
  return 1
}

missing=""
for p in $packages; do
  installed "$p" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  sudo=""
elif command -v sudo >/dev/null 2>&1; then
  sudo="sudo"
else
  echo "missing Debian packages:$missing" >&2
  echo "install them as root with:  apt-get install -y$missing" >&2
  exit 1
fi
echo "== installing:$missing"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get install -y $missing >/dev/null || { $sudo apt-get update >/dev/null && $sudo apt-get install -y $missing >/dev/null; }
