#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Runs the JUnit tests in a JVM with -Xcheck:jni and fails when the JVM prints
# any JNI warning, even if every test passed.
# usage: run-jvm-tests.sh JAVA JUNIT_JAR CLASSPATH LIBDIR [-Dprop=value ...]
# MODEL_JUNIT_SELECT runs one class or one method instead of all, e.g.
#   MODEL_JUNIT_SELECT=com.tarn.model.RegistrationTest ctest --preset dev -R jvm
#   MODEL_JUNIT_SELECT='com.tarn.model.ms3d.MsModelLoadTest#rejectedLoadsStillHandOutAReleasableRecord' ...
java=$1 junit=$2 classpath=$3 libdir=$4
shift 4
case ${MODEL_JUNIT_SELECT:-} in
  "") select=--scan-class-path ;;
  *'#'*) select=--select-method=$MODEL_JUNIT_SELECT ;;
  *) select=--select-class=$MODEL_JUNIT_SELECT ;;
esac
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$java" -Xcheck:jni -Djava.library.path="$libdir" -Dmodel.java="$java" -Dmodel.libdir="$libdir" "$@" \
  -jar "$junit" --class-path "$classpath" "$select" --fail-if-no-tests \
  --disable-banner --details=tree >"$log" 2>&1
status=$?
cat "$log"
if grep -E -q 'WARNING in native method|FATAL ERROR in native method|^WARNING: JNI' "$log"; then
  echo "JNI warnings were printed" >&2
  exit 1
fi
exit $status
