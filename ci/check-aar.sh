#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Checks an AAR of the Android library module against android/build.gradle.kts
# and the project's files: the one ci/build-aar.sh assembles, or the one
# `./gradlew :assembleRelease` makes (android/build/outputs/aar/).
#   - entries: exactly AndroidManifest.xml, classes.jar, proguard.txt,
#     jni/<abi>/libmodel_jni.so for each ABI of abiFilters, and the prefab
#     tree, besides the R.txt and aar-metadata.properties that AGP adds;
#   - AndroidManifest.xml: package = the namespace, minSdkVersion = minSdk;
#   - classes.jar: exactly the class files that javac makes of java/ (no
#     class missing, none of another folder, nothing else but a jar
#     manifest), each a Java 11 class file;
#   - proguard.txt: android/consumer-rules.pro, the rules the ProGuard test
#     (tests/proguard) proves;
#   - every libmodel_jni.so, in jni/ and in prefab/: the CPU of its ABI, and
#     ci/check-elf.sh (16 KB LOAD alignment, full RELRO, exports);
#   - prefab (the layout the prefab documentation gives for schema 2):
#     prefab/prefab.json with schema_version 2, the package name (the Gradle
#     project's), version and dependencies; prefab/modules/<module>/module.json; include/ with every
#     header of include/, as they are; libs/android.<abi>/ for each ABI, with
#     abi.json (abi, api = minSdk, ndk = ndkVersion's major, stl = the
#     ANDROID_STL argument) and the library.
#
# usage: ci/check-aar.sh AAR
# Prints every failure and exits 1 when there is one.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/ci/android.sh"
aar=$(cd "$(dirname "${1:?usage: ci/check-aar.sh AAR}")" && pwd)/$(basename "$1")
[ -f "$aar" ] || { echo "no such AAR: $aar" >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
unzip -q "$aar" -d "$tmp/aar"
cd "$tmp/aar"
module=prefab/modules/$prefab_module

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

echo "== entries"
{
  echo AndroidManifest.xml
  echo classes.jar
  echo proguard.txt
  echo prefab/prefab.json
  echo "$module/module.json"
  (cd "$root/include" && find . -type f) | sed "s:^\./:$module/include/:"
  for abi in $module_abis; do
    echo "jni/$abi/libmodel_jni.so"
    echo "$module/libs/android.$abi/abi.json"
    echo "$module/libs/android.$abi/libmodel_jni.so"
  done
} | LC_ALL=C sort >"$tmp/expected"
find . -type f | sed 's:^\./::' | LC_ALL=C sort >"$tmp/actual"
missing=$(LC_ALL=C comm -23 "$tmp/expected" "$tmp/actual")
extra=$(LC_ALL=C comm -13 "$tmp/expected" "$tmp/actual" |
  grep -v -x -E 'R\.txt|META-INF/com/android/build/gradle/aar-metadata\.properties' || true)
[ -z "$missing" ] || fail "missing: $(echo "$missing" | tr '\n' ' ')"
[ -z "$extra" ] || fail "not expected: $(echo "$extra" | tr '\n' ' ')"

echo "== proguard.txt and the prefab headers"
cmp -s proguard.txt "$root/android/consumer-rules.pro" || fail "proguard.txt differs from android/consumer-rules.pro"
grep -q -F 'android/consumer-rules.pro' "$root/tests/proguard/run-proguard-test.sh" ||
  fail "the ProGuard test no longer reads android/consumer-rules.pro"
for header in $(cd "$root/include" && find . -type f | sed 's:^\./::'); do
  [ ! -f "$module/include/$header" ] || cmp -s "$module/include/$header" "$root/include/$header" ||
    fail "$module/include/$header differs from include/$header"
done

echo "== native libraries"
for abi in $module_abis; do
  case $abi in
    arm64-v8a) class=ELF64 machine=AArch64 ;;
    armeabi-v7a) class=ELF32 machine=ARM ;;
    x86) class=ELF32 machine='Intel 80386' ;;
    x86_64) class=ELF64 machine='Advanced Micro Devices X86-64' ;;
    *) fail "no CPU known for the ABI $abi"; continue ;;
  esac
  prefix=$(tool_prefix "$(abi_build "$abi")")
  for lib in "jni/$abi/libmodel_jni.so" "$module/libs/android.$abi/libmodel_jni.so"; do
    [ -f "$lib" ] || continue
    header=$(readelf -h "$lib")
    echo "$header" | grep -q "Class:[[:space:]]*$class\$" || fail "$lib is not $class"
    echo "$header" | grep -q "Machine:[[:space:]]*$machine\$" || fail "$lib is not for $machine"
    sh "$root/ci/check-elf.sh" "$lib" "$prefix" || fail "$lib: ci/check-elf.sh"
  done
done

echo "== manifest, classes.jar, prefab metadata"
# shellcheck disable=SC2046
javac --release 11 -nowarn -encoding UTF-8 -d "$tmp/classes" $(find "$root/java" -name '*.java')
if ! python3 - "$tmp/classes" "$module_namespace" "$module_min_sdk" "$module_version" "$module_ndk_major" \
    "$module_stl" "$prefab_module" "$module_project" $module_abis <<'EOF'; then
import json, os, sys, zipfile
import xml.etree.ElementTree as ET

classes, namespace, min_sdk, version, ndk, stl, name, package_name = sys.argv[1:9]
abis = sys.argv[9:]
failures = []

android = "{http://schemas.android.com/apk/res/android}"
manifest = ET.parse("AndroidManifest.xml").getroot()
if manifest.get("package") != namespace:
    failures.append(f"AndroidManifest.xml: package {manifest.get('package')!r}, not {namespace!r}")
uses_sdk = manifest.find("uses-sdk")
if uses_sdk is None or uses_sdk.get(android + "minSdkVersion") != min_sdk:
    failures.append(f"AndroidManifest.xml: no uses-sdk with minSdkVersion {min_sdk}")

expected = set()
for folder, _, files in os.walk(classes):
    for file in files:
        expected.add(os.path.relpath(os.path.join(folder, file), classes).replace(os.sep, "/"))
found = set()
with zipfile.ZipFile("classes.jar") as jar:
    for entry in jar.namelist():
        # Folders, and the manifest a jar tool may add, are no classes.
        if entry.endswith("/") or entry == "META-INF/MANIFEST.MF":
            continue
        found.add(entry)
        if entry not in expected:
            failures.append(f"classes.jar: {entry} is no class of java/")
            continue
        data = jar.read(entry)
        major = int.from_bytes(data[6:8], "big")
        if data[:4] != b"\xca\xfe\xba\xbe" or major != 55:
            failures.append(f"classes.jar: {entry} is not a Java 11 class file (major version {major})")
for missing in sorted(expected - found):
    failures.append(f"classes.jar: no {missing}")


def load(path):
    try:
        with open(path) as f:
            return json.load(f)
    except (OSError, ValueError) as e:
        failures.append(f"{path}: {e}")
        return {}


package = load("prefab/prefab.json")
# The package takes the Gradle project's name, its module the prefab block's.
want = {"schema_version": 2, "name": package_name, "version": version, "dependencies": []}
for key, value in want.items():
    if package.get(key) != value:
        failures.append(f"prefab/prefab.json: {key} is {package.get(key)!r}, not {value!r}")
module = f"prefab/modules/{name}"
meta = load(f"{module}/module.json")
if not isinstance(meta.get("export_libraries", []), list):
    failures.append(f"{module}/module.json: export_libraries is not a list")
if meta.get("library_name", f"lib{name}") != f"lib{name}":
    failures.append(f"{module}/module.json: library_name is {meta.get('library_name')!r}, not 'lib{name}'")
libs = sorted(d for d in os.listdir(f"{module}/libs")) if os.path.isdir(f"{module}/libs") else []
if libs != sorted(f"android.{abi}" for abi in abis):
    failures.append(f"{module}/libs: {libs}, not one android.<abi> for each of {abis}")
for abi in abis:
    info = load(f"{module}/libs/android.{abi}/abi.json")
    want = {"abi": abi, "api": int(min_sdk), "ndk": int(ndk), "stl": stl}
    for key, value in want.items():
        if info.get(key) != value:
            failures.append(f"{module}/libs/android.{abi}/abi.json: {key} is {info.get(key)!r}, not {value!r}")
    if info.get("static", False) is not False:
        failures.append(f"{module}/libs/android.{abi}/abi.json: static is {info.get('static')!r}, not false")

for failure in failures:
    print("FAIL: " + failure)
print(f"classes.jar: the {len(expected)} classes of java/; prefab: package {package_name} {version}, module {name}, ABIs {' '.join(abis)}")
sys.exit(1 if failures else 0)
EOF
  failures=$((failures + 1))
fi

if [ "$failures" -ne 0 ]; then
  echo "== $aar: $failures check(s) failed"
  exit 1
fi
echo "== $aar: manifest, classes.jar, proguard.txt, $(echo "$module_abis" | wc -w) ABIs in jni/ and prefab/ as android/build.gradle.kts builds them"
