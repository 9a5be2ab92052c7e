#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Runs the GL tests in a JVM with -Xcheck:jni, on the X display in DISPLAY or
# on a virtual one started with xvfb-run when none is set. Fails when a JNI
# warning comes from anything but JOGL's own native code (Debian's JOGL 2.3
# makes unchecked JNI calls while it chooses an X visual, and JNI calls inside
# critical regions; those are counted and reported, not failed). The figures (renderer, agreement per model) are
# printed and written afresh to the file of -Dmodel.glFigures.
# usage: run-gl-tests.sh JAVA JUNIT_JAR CLASSPATH LIBDIRS [-Dprop=value ...]
# MODEL_JUNIT_SELECT runs one class or method, as for the jvm entry, e.g.
#   MODEL_JUNIT_SELECT='com.tarn.model.tool.GlRenderTest#materialTexturesAreDrawn' ctest --preset dev -R '^gl$' -V
if [ -z "$DISPLAY" ]; then
  command -v xvfb-run >/dev/null 2>&1 || { echo "no DISPLAY and no xvfb-run (package xvfb)" >&2; exit 1; }
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
java=$1 junit=$2 classpath=$3 libdirs=$4
shift 4
for a in "$@"; do
  case $a in -Dmodel.glFigures=*) rm -f "${a#-Dmodel.glFigures=}" ;; esac
done
case ${MODEL_JUNIT_SELECT:-} in
  "") select=--scan-class-path ;;
  *'#'*) select=--select-method=$MODEL_JUNIT_SELECT ;;
  *) select=--select-class=$MODEL_JUNIT_SELECT ;;
esac
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$java" -Xcheck:jni -Djava.library.path="$libdirs" "$@" \
  -jar "$junit" --class-path "$classpath" "$select" --fail-if-no-tests \
  --disable-banner --details=tree >"$log" 2>&1
status=$?
cat "$log"
# A warning's first stack line names the native method that made it. The
# critical-section warnings carry no stack; our library enters a
# Get/Release...Critical region only in InstanceNatives.load, which makes no
# JNI call inside it (the jvm suite, which fails on any JNI warning, holds
# that; this test checks that no other source enters one), so they are JOGL's.
if grep -rl 'Critical' "$(dirname "$0")/../../src" | grep -qv 'src/binding/instance_jni.cpp$'; then
  echo "the library's sources use a JNI critical region beyond InstanceNatives.load: the warning filter below no longer holds" >&2
  exit 1
fi
verdict=$(awk '
  /WARNING in native method|FATAL ERROR in native method|^WARNING: JNI/ { pending = 1; next }
  /^Warning: Calling other JNI functions in the scope of Get\/ReleasePrimitiveArrayCritical/ { jogl++; next }
  pending { pending = 0; if ($0 ~ /^[ \t]*at (com\.)?jogamp\./) jogl++; else ours++ }
  END { printf "%d %d", jogl, ours }' "$log")
jogl=${verdict% *} ours=${verdict#* }
[ "$jogl" -gt 0 ] && echo "JNI warnings from JOGL's native code (not ours): $jogl"
if [ "$ours" -gt 0 ]; then
  echo "JNI warnings were printed outside JOGL: $ours" >&2
  exit 1
fi
exit $status
