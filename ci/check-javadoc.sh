#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# The library's Java classes carry complete javadoc: javadoc with every
# doclint check on must print no warning and no error.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
log="$out/javadoc.log"
# shellcheck disable=SC2046
if ! javadoc -Xdoclint:all -Xmaxwarns 10000 -quiet -encoding UTF-8 -d "$out/html" \
    $(find "$root/java" -name '*.java' | sort) >"$log" 2>&1; then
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
