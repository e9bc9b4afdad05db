#!/usr/bin/env bash
# Sets up a fresh Debian machine, then builds and runs every test three times: a normal
# build, one with the address and undefined-behaviour sanitizers, and one with the
# thread sanitizer; then a short run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
for flavour in release sanitize tsan; do
  echo "== $flavour build"
  ./tools/build.sh "$flavour"
  case "$flavour" in
    release) dir=build ;;
    sanitize) dir=build-sanitize ;;
    tsan) dir=build-tsan ;;
  esac
  echo "== $flavour tests"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tools/tsan.supp" \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300
done
./tools/fuzz.sh --ci
echo "== all tests passed"
