# SPDX-License-Identifier: Apache-2.0
# target_run TRIPLE SECONDS PROGRAM [ARGUMENT...]: runs a program built for a
# cross target on this machine, with the libraries of the cross sysroot
# (/usr/TRIPLE) and for at most SECONDS (then ended, killed 10 s later: status
# 124 or 137). Sourced by every script that runs a cross-built program.
#
# Under qemu-user, -L only puts the sysroot in front of the guest's file
# lookups: a file missing there is taken from the host. The guest's loader
# reads /etc/ld.so.cache, which the sysroot lacks, so it reads the host's, and
# once the machine has packages of the target's architecture through
# multiarch, that cache names the host's own copy of the target's C library
# (/lib/aarch64-linux-gnu/libc.so.6, a build other than the cross sysroot's
# loader belongs to): programs then stall or crash. The guest is therefore
# also told LD_LIBRARY_PATH=/usr/TRIPLE/lib, which the loader searches before
# its cache: every run takes the cross libraries, whatever the machine has.
# 32-bit x86 runs on the host itself through the sysroot's loader.
# MODEL_QEMU_OPTIONS adds options for qemu (an instruction-counting -plugin).
target_run() {
  _triple=$1
  _limit=$2
  shift 2
  case $_triple in
    aarch64-linux-gnu) _qemu=qemu-aarch64 ;;
    arm-linux-gnueabihf) _qemu=qemu-arm ;;
    i686-linux-gnu)
      timeout -k 10 "$_limit" "/usr/$_triple/lib/ld-linux.so.2" --library-path "/usr/$_triple/lib" "$@"
      return
      ;;
    *) echo "target_run: no way to run $_triple" >&2; return 2 ;;
  esac
  # shellcheck disable=SC2086
  timeout -k 10 "$_limit" "$_qemu" -L "/usr/$_triple" -E "LD_LIBRARY_PATH=/usr/$_triple/lib" \
    ${MODEL_QEMU_OPTIONS:-} "$@"
}
