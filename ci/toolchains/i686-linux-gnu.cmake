# SPDX-License-Identifier: Apache-2.0
# Cross build for Linux on i686 with Debian's i686-linux-gnu toolchain, the CPU of
# Android's x86 ABI; the tests run under qemu-i386 with the cross libraries as the
# sysroot (ci/check-android-arch.sh).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(MODEL_TARGET_SYSROOT /usr/i686-linux-gnu)
# Android's x86: i686 with SSSE3, floating point in SSE registers. 64-bit file
# offsets and inode numbers, so that the tests can list the host's folders under qemu.
set(CMAKE_C_FLAGS_INIT "-march=i686 -mssse3 -mfpmath=sse -D_FILE_OFFSET_BITS=64")
set(CMAKE_CXX_FLAGS_INIT "-march=i686 -mssse3 -mfpmath=sse -D_FILE_OFFSET_BITS=64")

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
set(CMAKE_CROSSCOMPILING_EMULATOR timeout -k 10 900 qemu-i386 -L ${MODEL_TARGET_SYSROOT}
    -E LD_LIBRARY_PATH=${MODEL_TARGET_SYSROOT}/lib)

include(${CMAKE_CURRENT_LIST_DIR}/host-jni.cmake)
