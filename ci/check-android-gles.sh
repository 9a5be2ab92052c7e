#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# The renderer library's Android binding (android/gles/: AndroidGles over
# android.opengl.GLES20) compiles as Gradle compiles it, for Java 11 with
# every lint check and doclint on what it makes public, against the renderer of gles/core. No
# android.jar is to be had here, so it compiles against a stand-in: a GLES20
# with a static method for each gl method of the Gles interface, of the same
# name and parameters (javap of the compiled interface), and the few EGL14
# members the binding uses. This catches a Gles method the binding lacks or
# gets wrong, and javadoc faults; not a call that the real GLES20 lacks.
#
# usage: ci/check-android-gles.sh
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
flags="--release 11 -Xlint:all -Werror -encoding UTF-8"

# shellcheck disable=SC2046,SC2086
javac $flags -d "$tmp/classes" $(find "$root/java/com" "$root/gles/core" -name '*.java')
stubs=$tmp/stubs/android/opengl
mkdir -p "$stubs"
{
  echo "package android.opengl;"
  echo "public final class GLES20 {"
  javap -cp "$tmp/classes" -public com.tarn.model.gles.Gles |
    sed -n 's/^ *public [a-z]* \(.* gl[A-Za-z0-9]*\)(\(.*\));$/\1|\2/p' |
    while IFS='|' read -r head params; do
      args="" n=0
      for type in $(echo "$params" | tr -d ' ' | tr ',' ' '); do
        args="$args${args:+, }$type p$n"
        n=$((n + 1))
      done
      echo "    public static $head($args) { throw new UnsupportedOperationException(); }"
    done
  echo "}"
} >"$stubs/GLES20.java"
grep -q 'glDrawArrays' "$stubs/GLES20.java" || { echo "no GL calls read from the Gles interface" >&2; exit 1; }
cat >"$stubs/EGLContext.java" <<'JAVA'
package android.opengl;
public final class EGLContext {}
JAVA
cat >"$stubs/EGL14.java" <<'JAVA'
package android.opengl;
public final class EGL14 {
    public static EGLContext eglGetCurrentContext() { throw new UnsupportedOperationException(); }
}
JAVA
# shellcheck disable=SC2046,SC2086
javac --release 11 -nowarn -d "$tmp/stub-classes" $(find "$tmp/stubs" -name '*.java')
sources=$(find "$root/android/gles/src/main/java" -name '*.java')
# shellcheck disable=SC2086
if ! javac $flags -Xdoclint:all/protected -cp "$tmp/classes:$tmp/stub-classes" -d "$tmp/android-classes" $sources >"$tmp/log" 2>&1; then
  cat "$tmp/log"
  echo "the Android binding of the renderer does not compile against gles/core" >&2
  exit 1
fi
echo "== android/gles: $(echo "$sources" | wc -l) source file(s) compile for Java 11 against gles/core and a GLES20 of $(grep -c 'public static' "$stubs/GLES20.java") calls, no lint or doclint warning"
