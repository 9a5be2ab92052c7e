# SPDX-License-Identifier: Apache-2.0
# Cross build for Linux on aarch64 with Debian's aarch64-linux-gnu toolchain, the CPU of
# Android's arm64-v8a; the tests run under qemu-aarch64 with the cross libraries as the
# sysroot (ci/check-android-arch.sh).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(MODEL_TARGET_SYSROOT /usr/aarch64-linux-gnu)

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
set(CMAKE_CROSSCOMPILING_EMULATOR timeout -k 10 900 qemu-aarch64 -L ${MODEL_TARGET_SYSROOT}
    -E LD_LIBRARY_PATH=${MODEL_TARGET_SYSROOT}/lib)

include(${CMAKE_CURRENT_LIST_DIR}/host-jni.cmake)
