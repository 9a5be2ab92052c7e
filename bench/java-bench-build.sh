# SPDX-License-Identifier: Apache-2.0
# Sourced by the Java benchmark scripts (soak.sh, instance-soak.sh,
# instances-java.sh, layer.sh): java_bench_build BUILD CLASSES JAR SOURCE...
# builds the library and the jar into BUILD (the dev preset), compiles the
# benchmark sources against JAR (BUILD's own jar, or one of an earlier
# release) into CLASSES (emptied first) and sets java_bin to the java of
# JAVA_HOME, or of PATH.
java_bench_build() {
  jb_build=$1
  jb_classes=$2
  jb_jar=$3
  shift 3
  cmake --preset dev -B "$jb_build" >/dev/null
  cmake --build "$jb_build" -j 4 --target model_jni model_java >/dev/null
  javac_bin=javac
  java_bin=java
  if [ -n "$JAVA_HOME" ]; then javac_bin="$JAVA_HOME/bin/javac"; java_bin="$JAVA_HOME/bin/java"; fi
  rm -rf "$jb_classes"
  "$javac_bin" -Xlint:all -Werror -encoding UTF-8 -cp "$jb_jar" -d "$jb_classes" "$@"
}
