#!/usr/bin/env bash
# Sets up a fresh Debian machine, then builds and runs every test twice: a normal
# build, and one with the address and undefined-behaviour sanitizers; then the services
# tests under the thread sanitizer and a short run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
for flavour in release sanitize; do
  echo "== $flavour build"
  ./tools/build.sh "$flavour"
  dir=build; [ "$flavour" = sanitize ] && dir=build-sanitize
  echo "== $flavour tests"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300
done
# The services work on threads: their tests again under the thread sanitizer.
echo "== thread-sanitizer build of the services tests"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Release -DSUPERMARKET_TSAN=ON -DSUPERMARKET_BENCH=OFF >/dev/null
cmake --build build-tsan -j "$jobs" --target test_services
echo "== services tests under the thread sanitizer"
TSAN_OPTIONS=halt_on_error=1 ./build-tsan/tests/test_services
./tools/fuzz.sh --ci
echo "== all tests passed"
