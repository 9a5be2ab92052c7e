#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# tools/install-deps.sh against stub dpkg, dpkg-query, apt-get, id and sudo
# on a PATH of their own, on a multiarch machine (amd64 with arm64 packages
# too), where asking dpkg about a name without an architecture is ambiguous:
# everything there runs no apt-get; a missing package is installed as root
# or through sudo; without either the script names what is missing and how to
# install it, and fails.
#
# usage: run-install-deps-test.sh PROJECT_DIR
set -u
script=$1/tools/install-deps.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "install-deps test: $1" >&2
  failures=$((failures + 1))
}

# A stub world: installed lists what dpkg-query knows as installed, one
# name:arch per line; apt-get and sudo record their calls in calls.
stubs() { # bin-dir uid with-sudo
  mkdir -p "$1"
  cat >"$1/dpkg" <<'STUB'
#!/bin/sh
[ "$1" = --print-architecture ] && { echo amd64; exit 0; }
exit 2
STUB
  cat >"$1/dpkg-query" <<STUB
#!/bin/sh
# -W -f=FORMAT NAME; a name without an architecture is ambiguous here.
name=\$3
case \$name in *:*) ;; *) echo "dpkg-query: ambiguous package name '\$name'" >&2; exit 2 ;; esac
while read -r line; do
  [ "\$line" = "\$name" ] && { printf installed; exit 0; }
done <"$work/installed"
echo "dpkg-query: no packages found matching \$name" >&2
exit 1
STUB
  printf '#!/bin/sh\necho "apt-get $*" >>"%s/calls"\n' "$work" >"$1/apt-get"
  printf '#!/bin/sh\necho %s\n' "$2" >"$1/id"
  if [ "$3" = yes ]; then
    printf '#!/bin/sh\necho "sudo $*" >>"%s/calls"\n"$@"\n' "$work" >"$1/sudo"
  fi
  chmod +x "$1"/*
}

# Runs the script with the stubs of bin alone on PATH; sets status, out.
run() { # bin packages...
  bin=$1
  shift
  : >"$work/calls"
  out=$(PATH="$bin" /bin/sh "$script" "$@" 2>&1)
  status=$?
}

printf '%s\n' cmake:amd64 junit5:all libgl1-mesa-dri:amd64 libgl1-mesa-dri:arm64 zlib1g:arm64 >"$work/installed"

stubs "$work/root" 0 no
stubs "$work/user" 1000 no
stubs "$work/sudoer" 1000 yes

# Everything there: this architecture's and an Architecture: all package,
# one of them installed for arm64 too.
run "$work/user" cmake junit5 libgl1-mesa-dri
[ $status -eq 0 ] || fail "everything installed: exit $status ($out)"
[ -s "$work/calls" ] && fail "everything installed: ran $(cat "$work/calls")"

# A name with an architecture is asked as it is.
run "$work/user" zlib1g:arm64
[ $status -eq 0 ] && [ ! -s "$work/calls" ] || fail "zlib1g:arm64 is installed: exit $status, $(cat "$work/calls")"

# Installed only for another architecture is missing here.
for who in root sudoer; do
  run "$work/$who" cmake zlib1g xvfb
  expected="apt-get install -y zlib1g xvfb"
  [ $status -eq 0 ] || fail "$who: exit $status ($out)"
  grep -qx "$expected" "$work/calls" || fail "$who: expected '$expected', ran: $(cat "$work/calls")"
  if [ $who = sudoer ]; then
    grep -q "^sudo apt-get install" "$work/calls" || fail "sudoer: apt-get not through sudo"
  fi
done

# Neither root nor sudo: the missing packages and the command, a failure, no apt-get.
run "$work/user" cmake zlib1g xvfb
[ $status -ne 0 ] || fail "without root or sudo: exit 0"
[ -s "$work/calls" ] && fail "without root or sudo: ran $(cat "$work/calls")"
case $out in
  *"missing Debian packages: zlib1g xvfb"*"apt-get install -y zlib1g xvfb"*) ;;
  *) fail "without root or sudo, printed: $out" ;;
esac

[ $failures -eq 0 ] && echo "install-deps test: every check holds"
[ $failures -eq 0 ]
