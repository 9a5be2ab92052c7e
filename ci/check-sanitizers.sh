#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Runs the native test suite (and the C header programs) built with
# AddressSanitizer + UndefinedBehaviorSanitizer, stopping at the first report,
# then runs the native test suite and the C runtime program once under
# valgrind memcheck, which must find no error and no leak.
#
# usage: ci/check-sanitizers.sh [sanitize|valgrind]...   (default: both)
# Build folders: $MODEL_BUILD_ROOT/build-sanitize and build-valgrind
# (MODEL_BUILD_ROOT defaults to the project root); MODEL_VALGRIND_BUILD names
# another plain build to use for the valgrind run.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build_root=${MODEL_BUILD_ROOT:-$root}
jobs=$(nproc)
steps=${*:-sanitize valgrind}
# The files the C runtime program drives: the samples, the shared models and
# Debian's test models (a missing one is skipped).
runtime_files="$root/samples $root/../shared/models ${MODEL_SYSTEM_MODELS:-/usr/share/assimp/models}"

for step in $steps; do
  case $step in
    sanitize)
      dir=$build_root/build-sanitize
      echo "== ASan + UBSan build in $dir"
      (cd "$root" && cmake --preset asan-ubsan -B "$dir" >/dev/null)
      cmake --build "$dir" -j "$jobs" --target model_tests
      cmake --build "$dir" -j "$jobs" --target c_header_test 2>/dev/null || true
      cmake --build "$dir" -j "$jobs" --target c_runtime_test
      # No single allocation may pass 256 MiB: a size taken from a file unchecked
      # shows up here even when the machine could satisfy it.
      export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:max_allocation_size_mb=256:allocator_may_return_null=0
      export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
      "$dir/tests/model_tests" --gtest_brief=1
      if [ -x "$dir/tests/c_header_test" ]; then "$dir/tests/c_header_test"; fi
      # shellcheck disable=SC2086
      "$dir/tests/c_runtime_test" $runtime_files
      unset ASAN_OPTIONS UBSAN_OPTIONS
      echo "== ASan + UBSan: native suite clean"
      ;;
    valgrind)
      # Any plain (unsanitized) build will do, e.g. one that CI made already.
      dir=${MODEL_VALGRIND_BUILD:-$build_root/build-valgrind}
      echo "== valgrind memcheck build in $dir"
      [ -f "$dir/CMakeCache.txt" ] || (cd "$root" && cmake --preset valgrind -B "$dir" >/dev/null)
      cmake --build "$dir" -j "$jobs" --target model_tests c_runtime_test
      valgrind --tool=memcheck --error-exitcode=99 --leak-check=full \
        --errors-for-leak-kinds=definite,indirect,possible --show-leak-kinds=definite,indirect,possible \
        --track-origins=yes --quiet "$dir/tests/model_tests" --gtest_brief=1
      # shellcheck disable=SC2086
      valgrind --tool=memcheck --error-exitcode=99 --leak-check=full \
        --errors-for-leak-kinds=definite,indirect,possible --show-leak-kinds=definite,indirect,possible \
        --track-origins=yes --quiet "$dir/tests/c_runtime_test" $runtime_files
      echo "== valgrind: native suite clean (no error, no leak)"
      ;;
    *)
      echo "unknown step: $step" >&2
      exit 2
      ;;
  esac
done
