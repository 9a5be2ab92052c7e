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
_qemu_of() {  # TRIPLE -> the qemu-user binary that runs it
  case $1 in
    aarch64-linux-gnu) echo qemu-aarch64 ;;
    arm-linux-gnueabihf) echo qemu-arm ;;
    *) echo "no qemu for $1" >&2; return 2 ;;
  esac
}

target_run() {
  _triple=$1
  _limit=$2
  shift 2
  if [ "$_triple" = i686-linux-gnu ]; then
    timeout -k 10 "$_limit" "/usr/$_triple/lib/ld-linux.so.2" --library-path "/usr/$_triple/lib" "$@"
    return
  fi
  _qemu=$(_qemu_of "$_triple") || return 2
  # shellcheck disable=SC2086
  timeout -k 10 "$_limit" "$_qemu" -L "/usr/$_triple" -E "LD_LIBRARY_PATH=/usr/$_triple/lib" \
    ${MODEL_QEMU_OPTIONS:-} "$@"
}

# multiarch_run TRIPLE SECONDS PROGRAM [ARGUMENT...]: the same for a program
# linked against this machine's own packages of the target's architecture
# (multiarch: /lib/TRIPLE and /usr/lib/TRIPLE, with their loader in /lib),
# which it is given explicitly, and no cross sysroot.
multiarch_run() {
  _triple=$1
  _limit=$2
  shift 2
  _qemu=$(_qemu_of "$_triple") || return 2
  # shellcheck disable=SC2086
  timeout -k 10 "$_limit" "$_qemu" -L / -E "LD_LIBRARY_PATH=/usr/lib/$_triple:/lib/$_triple" \
    ${MODEL_QEMU_OPTIONS:-} "$@"
}
