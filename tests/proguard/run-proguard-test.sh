#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# The keep rules under a real shrinker: ProGuard shrinks, optimises and
# renames a small app that uses only MS3D, together with the library's Java
# classes, with android/consumer-rules.pro, without it, and with it less its
# last rule (the one for natives found by their JNI name). A JVM under
# -Xcheck:jni then runs each processed jar with the library, once through
# MsModel's registered natives and once through Ms3dModel:
#   - with the rules, JNI_OnLoad succeeds and both fills write geometry, and
#     the JVM prints no JNI warning;
#   - without them, loading the library fails (the classes, methods and fields
#     that JNI_OnLoad looks up by name are gone or renamed), which shows that
#     the test can fail and that the rules are what makes it pass;
#   - without the last rule, MsModel works and Ms3dModel's loader, a native
#     resolved by its JNI name, is not found.
#
# usage: run-proguard-test.sh JAVA JAVAC JAR LIBDIR SOURCE_DIR MODEL WORKDIR
# The library's classes are compiled from SOURCE_DIR/java and the rules are
# SOURCE_DIR/android/consumer-rules.pro, unless MODEL_LIBRARY_CLASSES names a
# jar of the library's classes and MODEL_KEEP_RULES a rules file (an AAR's
# classes.jar and proguard.txt: ci/build-aar.sh).
# Exits 77 (skipped) when the proguard command (Debian proguard-cli) is absent.
set -eu
java=$1 javac=$2 jar=$3 libdir=$4 src=$5 model=$6 work=$7
rules=${MODEL_KEEP_RULES:-$src/android/consumer-rules.pro}
library_classes=${MODEL_LIBRARY_CLASSES:-}
proguard=${MODEL_PROGUARD:-proguard}
if ! command -v "$proguard" >/dev/null 2>&1; then
  echo "skipped: no '$proguard' command (Debian package proguard-cli)"
  exit 77
fi
here=$src/tests/proguard
rm -rf "$work"
mkdir -p "$work/classes"

# Java 11 class files: the newest that this ProGuard reads, and what Android
# apps compile against.
if [ -n "$library_classes" ]; then
  (cd "$work/classes" && "$jar" xf "$library_classes")
  "$javac" --release 11 -Xlint:all -Werror -encoding UTF-8 -cp "$library_classes" -d "$work/classes" \
    $(find "$here/app" -name '*.java')
else
  "$javac" --release 11 -Xlint:all -Werror -encoding UTF-8 -d "$work/classes" \
    $(find "$src/java/com" "$here/app" -name '*.java')
fi
"$jar" cf "$work/app.jar" -C "$work/classes" .
"$java" "$here/Java11Api.java" "$work/java11-api.jar"

shrink() {  # name, extra configuration lines
  name=$1
  shift
  {
    echo "-injars $work/app.jar"
    echo "-outjars $work/$name.jar"
    echo "-libraryjars $work/java11-api.jar"
    echo "-keep public class com.example.msonly.MsOnlyApp { public static void main(java.lang.String[]); }"
    echo "-printmapping $work/$name.map"
    for line in "$@"; do echo "$line"; done
  } >"$work/$name.pro"
  "$proguard" "@$work/$name.pro" >"$work/$name.proguard.log" 2>&1 ||
    { cat "$work/$name.proguard.log"; echo "ProGuard failed ($name)" >&2; exit 1; }
}
shrink with-rules "-include $rules"
shrink without-rules
sed '/^-keepclasseswithmembernames/,$d' "$rules" >"$work/registered-only.rules"
grep -q 'MdModel\$RenderBuffer' "$work/registered-only.rules" || { echo "cannot cut the last rule" >&2; exit 1; }
shrink registered-only "-include $work/registered-only.rules"

# The shrinker did its work in both: the app's own helper class was renamed.
for name in with-rules without-rules registered-only; do
  grep -q '^com.example.msonly.MsOnlyApp\$Totals -> com.example.msonly.MsOnlyApp\$Totals:' "$work/$name.map" &&
    { echo "ProGuard kept the app's helper class name ($name): nothing was renamed" >&2; exit 1; }
done
# Without the rules, the unused MD2 class is gone, as in an app that only
# shows MS3D models.
if unzip -l "$work/without-rules.jar" | grep -q 'com/tarn/model/md2/MdModel.class'; then
  echo "without the rules, ProGuard still kept MdModel: the app does not show the failure" >&2
  exit 1
fi

run() {  # jar mode; the JVM's output goes to WORKDIR/jar-mode.log; returns its status
  status=0
  "$java" -Xcheck:jni -Djava.library.path="$libdir" -cp "$work/$1.jar" com.example.msonly.MsOnlyApp "$2" "$model" \
    >"$work/$1-$2.log" 2>&1 || status=$?
  return $status
}

jni_warnings() {
  grep -E -q 'WARNING in native method|FATAL ERROR in native method|^WARNING: JNI' "$1"
}

expect_pass() {  # jar mode
  if ! run "$1" "$2" || jni_warnings "$work/$1-$2.log"; then
    cat "$work/$1-$2.log"
    echo "the app processed as '$1' failed in mode '$2' (or printed JNI warnings)" >&2
    exit 1
  fi
  echo "$1, $2: $(cat "$work/$1-$2.log")"
}

expect_load_failure() {  # jar mode pattern
  if run "$1" "$2"; then
    cat "$work/$1-$2.log"
    echo "the app processed as '$1' ran in mode '$2': the test cannot tell whether the rules matter" >&2
    exit 1
  fi
  if ! grep -E -q "$3" "$work/$1-$2.log"; then
    cat "$work/$1-$2.log"
    echo "the app processed as '$1' failed in mode '$2', but not as expected ($3)" >&2
    exit 1
  fi
  echo "$1, $2: fails as expected: $(grep -E -m 1 "$3" "$work/$1-$2.log")"
}

expect_pass with-rules static
expect_pass with-rules layer
expect_load_failure without-rules static 'UnsatisfiedLinkError|NoClassDefFoundError|NoSuchFieldError|NoSuchMethodError'
expect_pass registered-only static
expect_load_failure registered-only layer 'UnsatisfiedLinkError'
echo "== keep rules: the shrunk app loads the library and fills; without them the load fails"
