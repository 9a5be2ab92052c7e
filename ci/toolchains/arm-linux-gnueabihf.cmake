# SPDX-License-Identifier: Apache-2.0
# Cross build for Linux on armv7l with Debian's arm-linux-gnueabihf toolchain, the CPU of
# Android's armeabi-v7a; the tests run under qemu-arm with the cross libraries as the
# sysroot (ci/check-android-arch.sh).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(MODEL_TARGET_SYSROOT /usr/arm-linux-gnueabihf)
# armeabi-v7a: ARMv7-A, VFPv3-D16, Thumb-2. 64-bit file offsets and inode
# numbers, so that the tests can list the host's folders under qemu.
set(CMAKE_C_FLAGS_INIT "-march=armv7-a -mfpu=vfpv3-d16 -mthumb -D_FILE_OFFSET_BITS=64 -Wno-psabi")
set(CMAKE_CXX_FLAGS_INIT "-march=armv7-a -mfpu=vfpv3-d16 -mthumb -D_FILE_OFFSET_BITS=64 -Wno-psabi")

# Libraries and headers of the target come from the cross sysroot and from
# the prefix where the script installs GoogleTest built for the target.
set(CMAKE_FIND_ROOT_PATH ${MODEL_TARGET_SYSROOT} ${MODEL_TARGET_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The guest takes the sysroot's libraries first (a machine with packages of the
# target's architecture would otherwise give it their C library through the
# host's loader cache: ci/target-run.sh), and each run is bounded in time.
set(CMAKE_CROSSCOMPILING_EMULATOR timeout -k 10 900 qemu-arm -L ${MODEL_TARGET_SYSROOT}
    -E LD_LIBRARY_PATH=${MODEL_TARGET_SYSROOT}/lib)

include(${CMAKE_CURRENT_LIST_DIR}/host-jni.cmake)
