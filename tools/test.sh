#!/usr/bin/env bash
# Sets up a fresh Debian machine, then builds and runs every test twice: a normal build
# and one with the address and undefined-behaviour sanitizers; then the test programs
# that run threads under the thread sanitizer, and a short run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
for flavour in release sanitize tsan; do
  echo "== $flavour build"
  ./tools/build.sh "$flavour"
  skip=()
  # The sanitizers slow the whole-day runs (the soak, the kill test) several times over;
  # a slower machine must not turn that into a time-out.
  timeout=600
  case "$flavour" in
    release) dir=build; timeout=300 ;;
    sanitize) dir=build-sanitize ;;
    # Only the test programs that run threads are built (tools/build.sh).
    tsan) dir=build-tsan; skip=(-E '_NOT_BUILT$') ;;
  esac
  echo "== $flavour tests"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tools/tsan.supp" \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout "$timeout" "${skip[@]}"
done
./tools/fuzz.sh --ci
echo "== all tests passed"
