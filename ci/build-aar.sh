#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Assembles the release AAR of the Android library module without Gradle or
# the Android SDK, in the layout `./gradlew :assembleRelease` in android/
# writes to android/build/outputs/aar/model_jni-release.aar (that task makes
# it for real), and checks it:
#   AndroidManifest.xml   the namespace and minSdk of android/build.gradle.kts
#   classes.jar           the classes of java/, compiled with --release 11
#   proguard.txt          android/consumer-rules.pro
#   R.txt, META-INF/com/android/build/gradle/aar-metadata.properties
#   jni/<abi>/libmodel_jni.so                      stripped, for the four ABIs
#   prefab/prefab.json, prefab/modules/model_jni/  headers of include/, and
#     libs/android.<abi>/abi.json and libmodel_jni.so
# The libraries are the builds of ci/check-libraries.sh (reused when that ran
# first): Debian's cross compilers for arm64-v8a, armeabi-v7a and x86, the
# host's compiler with a static C++ runtime for x86_64. They are Linux (glibc)
# libraries for the CPUs of those ABIs, not NDK builds: they do not load on
# Android. What this shows is the AAR's layout and contents, and that its
# parts hold up: each library passes ci/check-elf.sh (ci/check-aar.sh), the
# ProGuard keep-rule test passes with the AAR's classes.jar, proguard.txt and
# x86_64 library, and a C program compiled against the prefab headers links
# against each ABI's prefab library (and runs, on x86_64).
#
# usage: ci/build-aar.sh
# Output: $MODEL_BUILD_ROOT/build-aar/model_jni-release.aar (MODEL_BUILD_ROOT
# defaults to the project root); its path is printed at the end.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build_root=${MODEL_BUILD_ROOT:-$root}
jobs=${MODEL_JOBS:-$(nproc)}
. "$root/ci/android.sh"
out=$build_root/build-aar
aar=$out/$module_project-release.aar
stage=$out/aar
# Every entry of the AAR and of classes.jar carries this time, so that the
# same inputs give the same bytes.
stamp=1980-02-01T00:00:00Z

sh "$root/tools/install-deps.sh" g++-aarch64-linux-gnu g++-arm-linux-gnueabihf g++-i686-linux-gnu python3 unzip
[ "$(uname -m)" = x86_64 ] || { echo "the x86_64 library is the host's own build: run this on x86-64" >&2; exit 2; }
rm -rf "$out"
mkdir -p "$stage" "$out/classes"

cat >"$stage/AndroidManifest.xml" <<EOF
<?xml version="1.0" encoding="utf-8"?>
<manifest xmlns:android="http://schemas.android.com/apk/res/android"
    package="$module_namespace" >

    <uses-sdk android:minSdkVersion="$module_min_sdk" />

</manifest>
EOF
: >"$stage/R.txt"
mkdir -p "$stage/META-INF/com/android/build/gradle"
printf 'aarFormatVersion=1.0\naarMetadataVersion=1.0\nminCompileSdk=1\nminAndroidGradlePluginVersion=1.0.0\n' \
  >"$stage/META-INF/com/android/build/gradle/aar-metadata.properties"
cp "$root/android/consumer-rules.pro" "$stage/proguard.txt"

echo "== classes.jar: java/, --release 11"
# shellcheck disable=SC2046
javac --release 11 -Xlint:all -Werror -encoding UTF-8 -d "$out/classes" $(find "$root/java/com" -name '*.java')
jar --create --no-manifest --date="$stamp" --file "$stage/classes.jar" -C "$out/classes" .

prefab=$stage/prefab
module=$prefab/modules/$prefab_module
mkdir -p "$module/include"
cp -R "$root/include/." "$module/include/"
cat >"$prefab/prefab.json" <<EOF
{
  "schema_version": 2,
  "name": "$module_project",
  "version": "$module_version",
  "dependencies": []
}
EOF
cat >"$module/module.json" <<EOF
{
  "export_libraries": [],
  "library_name": "lib$prefab_module",
  "android": {}
}
EOF

for abi in $module_abis; do
  build=$(abi_build "$abi")
  echo "== $abi: libmodel_jni.so of the $build build"
  lib=$(build_library "$build")
  mkdir -p "$stage/jni/$abi" "$module/libs/android.$abi"
  "$(tool_prefix "$build")strip" --strip-unneeded -o "$stage/jni/$abi/libmodel_jni.so" "$lib"
  cp "$lib" "$module/libs/android.$abi/libmodel_jni.so"
  cat >"$module/libs/android.$abi/abi.json" <<EOF
{
  "abi": "$abi",
  "api": $module_min_sdk,
  "ndk": $module_ndk_major,
  "stl": "$module_stl",
  "static": false
}
EOF
done

# shellcheck disable=SC2046
(cd "$stage" && jar --create --no-manifest --date="$stamp" --file "$aar" $(find . -type f | sed 's:^\./::' | LC_ALL=C sort))

sh "$root/ci/check-aar.sh" "$aar"

echo "== the keep-rule test with the AAR's classes.jar, proguard.txt and x86_64 library"
check=$out/check
mkdir -p "$check"
unzip -q "$aar" -d "$check/aar"
MODEL_LIBRARY_CLASSES=$check/aar/classes.jar MODEL_KEEP_RULES=$check/aar/proguard.txt \
  sh "$root/tests/proguard/run-proguard-test.sh" java javac jar "$check/aar/jni/x86_64" "$root" \
  "$root/samples/robot.ms3d" "$check/proguard"

echo "== a C program against the prefab package: its headers, each ABI's library"
# What prefab's CMake package gives an app: the include folder and the
# library (model_jni::model_jni).
{
  for header in $(cd "$check/aar/prefab/modules/$prefab_module/include" && find . -name '*.h' | LC_ALL=C sort); do
    echo "#include \"${header#./}\""
  done
  cat <<'EOF'
#include <stdio.h>

int main(void) {
    vector3f a = {1.0f, 2.0f, 3.0f};
    vector3f b = {4.0f, 5.0f, 6.0f};
    printf("%g\n", vector3fDot(&a, &b));
    return 0;
}
EOF
} >"$check/consumer.c"
for abi in $module_abis; do
  build=$(abi_build "$abi")
  libs=$check/aar/prefab/modules/$prefab_module/libs/android.$abi
  "$(tool_prefix "$build")gcc" -std=c99 -Wall -Wextra -Werror \
    -I "$check/aar/prefab/modules/$prefab_module/include" -o "$check/consumer-$abi" "$check/consumer.c" \
    -L "$libs" -lmodel_jni
  echo "$abi: compiled and linked"
done
result=$(LD_LIBRARY_PATH=$check/aar/prefab/modules/$prefab_module/libs/android.x86_64 "$check/consumer-x86_64")
[ "$result" = 32 ] || { echo "the x86_64 program printed '$result', not 32" >&2; exit 1; }
echo "x86_64: ran, vector3fDot = $result"

echo "== AAR: $aar ($(wc -c <"$aar") bytes, sha256 $(sha256sum "$aar" | cut -d' ' -f1))"
echo "   the real one: ./gradlew :assembleRelease in android/ (android/build/outputs/aar/$module_project-release.aar)"
