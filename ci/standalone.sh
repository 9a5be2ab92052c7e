#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# The project on its own: clones the committed project into an empty temporary
# folder, where no shared folder lies beside it, and runs ./test.sh there. The
# tests that need the shared models must skip, everything else must pass.
#
# usage: ci/standalone.sh   (the clone is removed afterwards; MODEL_KEEP_CLONE=1 keeps it)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
[ "${MODEL_KEEP_CLONE:-}" = 1 ] || trap 'rm -rf "$tmp"' EXIT
if git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
  git clone -q "$root" "$tmp/project"
else
  # Not a git checkout: copy the tree without its build folders.
  mkdir "$tmp/project"
  (cd "$root" && tar cf - --exclude='./build' --exclude='./build-*' --exclude='./out' .) | (cd "$tmp/project" && tar xf -)
fi
[ ! -e "$tmp/shared" ] || { echo "unexpected $tmp/shared" >&2; exit 1; }
echo "== the project alone, in $tmp/project"
(cd "$tmp/project" && ./test.sh)
echo "== the project alone: tests passed"
