#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Fails when a source file of the project lacks the licence line
#   SPDX-License-Identifier: Apache-2.0
# on its first line (its second line after a "#!" line). Source files: C, C++,
# Java, Kotlin/Gradle, shell, Python, JavaScript modules, CMake, ProGuard rules, linker scripts,
# and any file that starts with "#!".
#
# usage: ci/check-spdx.sh [ROOT]   (default: the project root; the files git
# tracks there, or every file outside build folders when it is no git tree)
set -eu
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"
licence='SPDX-License-Identifier: Apache-2.0'

list_files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files --cached --others --exclude-standard
  else
    find . -type f ! -path './.git/*' ! -path './build*' ! -path './out/*' | sed 's:^\./::'
  fi
}

is_source() {
  case $1 in
    *.c|*.cc|*.cpp|*.cxx|*.h|*.hh|*.hpp|*.java|*.kt|*.kts|*.gradle|*.sh|*.py|*.mjs|*.cmake|*.pro|*.map) return 0 ;;
    CMakeLists.txt|*/CMakeLists.txt) return 0 ;;
  esac
  [ "$(head -c 2 "$1" 2>/dev/null)" = '#!' ]
}

checked=0
missing=0
for f in $(list_files); do
  [ -f "$f" ] || continue
  is_source "$f" || continue
  checked=$((checked + 1))
  if [ "$(head -c 2 "$f")" = '#!' ]; then
    line=$(sed -n 2p "$f")
  else
    line=$(sed -n 1p "$f")
  fi
  case $line in
    *"$licence"*) ;;
    *) echo "no '$licence' line at the top: $f"; missing=$((missing + 1)) ;;
  esac
done
if [ "$missing" -ne 0 ]; then
  echo "== $missing of $checked source files lack the licence line"
  exit 1
fi
echo "== all $checked source files carry the licence line"
