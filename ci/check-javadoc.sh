#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# The library's Java classes and the GLES renderer carry complete javadoc: javadoc with every
# doclint check on must print no warning and no error.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
log="$out/javadoc.log"
# shellcheck disable=SC2046
# The GLES renderer beside them (gles/) is checked too; its desktop binding
# compiles against JOGL.
jogl=/usr/share/java/jogl2.jar:/usr/share/java/gluegen2-rt.jar
if ! javadoc -Xdoclint:all -Xmaxwarns 10000 -quiet -encoding UTF-8 -d "$out/html" -cp "$jogl" \
    $(find "$root/java" "$root/gles" -name '*.java' | sort) >"$log" 2>&1; then
  cat "$log"
  echo "javadoc failed" >&2
  exit 1
fi
count=$(grep -c -E 'warning|error' "$log" || true)
if [ "$count" -ne 0 ]; then
  cat "$log"
  echo "javadoc -Xdoclint:all: $count lines of warnings or errors" >&2
  exit 1
fi
echo "javadoc -Xdoclint:all: no warning"
