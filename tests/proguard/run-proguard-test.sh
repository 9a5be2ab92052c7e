#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# The keep rules under a real shrinker: ProGuard shrinks, optimises and
# renames a small app that uses only MS3D, together with the library's Java
# classes, once with android/consumer-rules.pro and once without. A JVM under
# -Xcheck:jni then runs each processed jar with the library:
#   - with the rules, JNI_OnLoad succeeds and the fill writes geometry, and
#     the JVM prints no JNI warning;
#   - without them, loading the library fails (the classes, methods and fields
#     that JNI_OnLoad looks up by name are gone or renamed), which shows that
#     the test can fail and that the rules are what makes it pass.
#
# usage: run-proguard-test.sh JAVA JAVAC JAR LIBDIR SOURCE_DIR MODEL WORKDIR
# Exits 77 (skipped) when the proguard command (Debian proguard-cli) is absent.
set -eu
java=$1 javac=$2 jar=$3 libdir=$4 src=$5 model=$6 work=$7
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
"$javac" --release 11 -Xlint:all -Werror -encoding UTF-8 -d "$work/classes" \
  $(find "$src/java/com" "$here/app" -name '*.java')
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
shrink with-rules "-include $src/android/consumer-rules.pro"
shrink without-rules

# The shrinker did its work in both: the app's own helper class was renamed.
for name in with-rules without-rules; do
  grep -q '^com.example.msonly.MsOnlyApp\$Totals -> com.example.msonly.MsOnlyApp\$Totals:' "$work/$name.map" &&
    { echo "ProGuard kept the app's helper class name ($name): nothing was renamed" >&2; exit 1; }
done
# Without the rules, the unused MD2 class is gone, as in an app that only
# shows MS3D models.
if unzip -l "$work/without-rules.jar" | grep -q 'com/tarn/model/md2/MdModel.class'; then
  echo "without the rules, ProGuard still kept MdModel: the app does not show the failure" >&2
  exit 1
fi

run() {  # name; prints the JVM's output into WORKDIR/name.log, returns its status
  status=0
  "$java" -Xcheck:jni -Djava.library.path="$libdir" -cp "$work/$1.jar" com.example.msonly.MsOnlyApp "$model" \
    >"$work/$1.log" 2>&1 || status=$?
  return $status
}

echo "== with android/consumer-rules.pro"
if ! run with-rules; then
  cat "$work/with-rules.log"
  echo "the app processed with the keep rules failed" >&2
  exit 1
fi
cat "$work/with-rules.log"
if grep -E -q 'WARNING in native method|FATAL ERROR in native method|^WARNING: JNI' "$work/with-rules.log"; then
  echo "JNI warnings were printed" >&2
  exit 1
fi

echo "== without keep rules"
if run without-rules; then
  cat "$work/without-rules.log"
  echo "the app processed without keep rules ran: the test cannot tell whether the rules matter" >&2
  exit 1
fi
head -n 3 "$work/without-rules.log"
if ! grep -E -q 'UnsatisfiedLinkError|NoClassDefFoundError|NoSuchFieldError|NoSuchMethodError' "$work/without-rules.log"; then
  echo "the app without keep rules failed, but not by failing to load the library" >&2
  exit 1
fi
echo "== keep rules: the shrunk app loads the library and fills; without them the load fails"
