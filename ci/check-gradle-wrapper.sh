#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# The Gradle wrapper of android/ works without a network: its properties name
# Gradle 8.9 or later (what the Android Gradle Plugin 8.7 needs), gradlew is
# executable in a fresh clone, and gradlew with its jar fetches, unpacks and
# starts a distribution. That distribution is a stand-in (a launcher that
# prints its arguments, served from a file: URL), since the real one can only
# be downloaded; the rest of the wrapper runs as it will on the first real
# run.
#
# usage: ci/check-gradle-wrapper.sh
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
android=$root/android
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

props=$android/gradle/wrapper/gradle-wrapper.properties
url=$(sed -n 's/^distributionUrl=//p' "$props" | sed 's/\\:/:/g')
version=$(echo "$url" | sed -n 's:.*/gradle-\([0-9][0-9.]*\)-\(bin\|all\)\.zip$:\1:p')
[ -n "$version" ] || { echo "no Gradle version in $props ($url)" >&2; exit 1; }
major=${version%%.*}
minor=$(echo "$version" | cut -d. -f2)
if [ "$major" -lt 8 ] || { [ "$major" -eq 8 ] && [ "$minor" -lt 9 ]; }; then
  echo "the wrapper names Gradle $version; the Android Gradle Plugin 8.7 needs 8.9 or later" >&2
  exit 1
fi
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mode=$(git -C "$root" ls-files -s android/gradlew | cut -d' ' -f1)
  [ "$mode" = 100755 ] || { echo "android/gradlew is not executable in git (mode ${mode:-untracked})" >&2; exit 1; }
fi

# The stand-in distribution: gradle-VERSION/lib/gradle-launcher-VERSION.jar,
# whose org.gradle.launcher.GradleMain the wrapper starts.
dist=$tmp/dist/gradle-$version
mkdir -p "$tmp/launcher/org/gradle/launcher" "$dist/lib"
cat >"$tmp/launcher/org/gradle/launcher/GradleMain.java" <<'JAVA'
package org.gradle.launcher;

public final class GradleMain {
    public static void main(String[] args) {
        System.out.println("stand-in Gradle started with: " + String.join(" ", args));
    }
}
JAVA
javac -d "$tmp/launcher" "$tmp/launcher/org/gradle/launcher/GradleMain.java"
jar cf "$dist/lib/gradle-launcher-$version.jar" -C "$tmp/launcher" org/gradle/launcher/GradleMain.class
(cd "$tmp/dist" && jar cfM "$tmp/gradle-$version-bin.zip" "gradle-$version")

project=$tmp/project
mkdir -p "$project/gradle/wrapper"
cp "$android/gradlew" "$android/gradle/wrapper/gradle-wrapper.jar" "$project/"
mv "$project/gradle-wrapper.jar" "$project/gradle/wrapper/"
sed "s|^distributionUrl=.*|distributionUrl=file\\\\:$tmp/gradle-$version-bin.zip|" "$props" \
  >"$project/gradle/wrapper/gradle-wrapper.properties"
(cd "$project" && GRADLE_USER_HOME=$tmp/home ./gradlew publishToMavenLocal) >"$tmp/log" 2>&1 || {
  cat "$tmp/log"
  echo "gradlew failed" >&2
  exit 1
}
grep -q '^stand-in Gradle started with: publishToMavenLocal$' "$tmp/log" ||
  { cat "$tmp/log"; echo "gradlew did not start the distribution" >&2; exit 1; }
ls -d "$tmp/home/wrapper/dists/gradle-$version-bin"/*/"gradle-$version" >/dev/null 2>&1 ||
  { echo "the distribution was not unpacked into GRADLE_USER_HOME/wrapper/dists" >&2; exit 1; }
echo "== Gradle wrapper: Gradle $version, gradlew fetches, unpacks and starts a distribution ($url on the first real run)"
