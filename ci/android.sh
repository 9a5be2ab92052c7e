# SPDX-License-Identifier: Apache-2.0
# Sourced by the CI scripts that deal with the Android build: the settings of
# android/build.gradle.kts they assemble and check the AAR by, and the
# libmodel_jni.so builds for the CPUs of the Android ABIs with Debian's
# toolchains: the library alone, as under the NDK.
# arm64-v8a, armeabi-v7a and x86 are cross builds (the cross presets without
# their tests) in $build_root/build-lib-<triple>; x86_64 is the host's own
# compiler, with the C++ runtime linked statically as the NDK's c++_static is,
# in $build_root/build-lib-static-runtime. These are Linux (glibc) libraries
# for the same CPUs, built with the library's own flags, not NDK builds.
# Each build configures and builds its folder, which costs next to nothing
# when it is up to date: a later script reuses what an earlier one built.
#
# The caller sets root, build_root and jobs.

# abi_build ABI: the build that stands for ABI (a cross triple or
# static-runtime).
abi_build() {
  case $1 in
    arm64-v8a) echo aarch64-linux-gnu ;;
    armeabi-v7a) echo arm-linux-gnueabihf ;;
    x86) echo i686-linux-gnu ;;
    x86_64) echo static-runtime ;;
    *) echo "no build for the ABI $1" >&2; return 2 ;;
  esac
}

# tool_prefix BUILD: the binutils prefix of a build ("" for the host's).
tool_prefix() {
  case $1 in
    static-runtime) echo "" ;;
    *) echo "$1-" ;;
  esac
}

# build_library BUILD: builds libmodel_jni.so for a cross triple or for
# static-runtime and prints its path.
build_library() {
  case $1 in
    static-runtime)
      dir=$build_root/build-lib-static-runtime
      (cd "$root" && cmake --preset release -B "$dir" \
        -DCMAKE_SHARED_LINKER_FLAGS="-static-libstdc++ -static-libgcc" >/dev/null) ;;
    *)
      dir=$build_root/build-lib-$1
      case $1 in
        aarch64-linux-gnu) preset=arm64 ;;
        arm-linux-gnueabihf) preset=armv7 ;;
        i686-linux-gnu) preset=x86 ;;
        *) echo "no cross preset for $1" >&2; return 2 ;;
      esac
      (cd "$root" && cmake --preset "$preset" -B "$dir" -DMODEL_JNI_TESTS=OFF >/dev/null) ;;
  esac
  cmake --build "$dir" -j "$jobs" --target model_jni >/dev/null
  echo "$dir/lib/libmodel_jni.so"
}

# Settings of the Android library module, read from android/build.gradle.kts
# so that the AAR made here agrees with the one Gradle makes: namespace,
# minSdk, version, the ABIs, the NDK's major version, the C++ runtime (STL)
# and the prefab module's name; and the project's name from
# android/settings.gradle.kts, which names the AAR.
gradle_file=$root/android/build.gradle.kts
gradle_setting() {  # name sed-expression [file]
  value=$(sed -n "$2" "${3:-$gradle_file}" | head -n 1)
  [ -n "$value" ] || { echo "cannot read $1 from ${3:-$gradle_file}" >&2; exit 2; }
  echo "$value"
}
module_project=$(gradle_setting rootProject.name 's/^rootProject.name = "\([^"]*\)".*/\1/p' "$root/android/settings.gradle.kts")
module_namespace=$(gradle_setting namespace 's/^ *namespace = "\([^"]*\)".*/\1/p')
module_min_sdk=$(gradle_setting minSdk 's/^ *minSdk = \([0-9][0-9]*\).*/\1/p')
module_version=$(gradle_setting version 's/^version = "\([^"]*\)".*/\1/p')
module_abis=$(gradle_setting abiFilters 's/^ *abiFilters += listOf(\(.*\)).*/\1/p' | tr -d '",')
module_ndk_major=$(gradle_setting ndkVersion 's/^ *ndkVersion = "\([0-9][0-9]*\)\..*/\1/p')
module_stl=$(gradle_setting ANDROID_STL 's/.*"-DANDROID_STL=\([a-z_+]*\)".*/\1/p')
prefab_module=$(gradle_setting prefab 's/^ *create("\([A-Za-z0-9_]*\)") {.*/\1/p')
