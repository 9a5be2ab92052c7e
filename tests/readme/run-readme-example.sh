#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Compiles the README's Java example exactly as written (the java block after
# the "readme-example" marker), for Java 11 as on Android, and runs it on the
# sample models in a JVM with -Xcheck:jni. Fails on a compile error, a
# non-zero exit, a JNI warning, or output that is not what the example shows.
# usage: run-readme-example.sh JAVAC JAVA MODEL_JAR LIBDIR PROJECT_DIR
set -eu
javac=$1 java=$2 jar=$3 libdir=$4 project=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk '/<!-- readme-example/ { marked = 1; next }
     marked && /^```java/ { inside = 1; next }
     inside && /^```/ { exit }
     inside { print }' "$project/README.md" >"$work/ReadmeExample.java"
if [ ! -s "$work/ReadmeExample.java" ]; then
  echo "README.md: no java block after the readme-example marker" >&2
  exit 1
fi
"$javac" --release 11 -Xlint:all -Werror -encoding UTF-8 -cp "$jar" -d "$work/classes" "$work/ReadmeExample.java"
"$java" -Xcheck:jni -Djava.library.path="$libdir" -cp "$work/classes:$jar" ReadmeExample \
  "$project/samples/robot.ms3d" "$project/samples/fish.md2" >"$work/out.txt" 2>&1 || {
  cat "$work/out.txt"
  echo "the README example failed" >&2
  exit 1
}
cat "$work/out.txt"
if grep -E -q 'WARNING in native method|FATAL ERROR in native method|^WARNING: JNI' "$work/out.txt"; then
  echo "JNI warnings were printed" >&2
  exit 1
fi
for expected in "robot.ms3d: 3 groups" "front faces COUNTER_CLOCKWISE" "fish.md2: [swim [0..29]], at frame 2.5" \
    "front faces CLOCKWISE" "MD2 file refused: bad magic (section: header) -> BAD_MAGIC"; do
  if ! grep -F -q "$expected" "$work/out.txt"; then
    echo "the README example did not print: $expected" >&2
    exit 1
  fi
done
echo "README example: 1 passed, 0 failed"
