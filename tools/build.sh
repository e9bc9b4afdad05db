#!/usr/bin/env bash
# Configures and builds one flavour of the project.
#   tools/build.sh [release|sanitize|tsan] [--quiet]   (default: release)
# sanitize: address and undefined-behaviour sanitizers; tsan: the thread sanitizer.
# --quiet keeps the build's output in build.log beside the build and prints it only
# when configuring or compiling fails, so errors are never hidden.
set -euo pipefail
cd "$(dirname "$0")/.."
flavour=release
quiet=0
for arg in "$@"; do
  case "$arg" in
    release|sanitize|tsan) flavour=$arg ;;
    --quiet) quiet=1 ;;
    *) echo "unknown argument $arg (release, sanitize, tsan or --quiet)" >&2; exit 2 ;;
  esac
done
case "$flavour" in
  release)  dir=build;          extra=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  sanitize) dir=build-sanitize; extra=(-DCMAKE_BUILD_TYPE=Debug -DSUPERMARKET_SANITIZE=ON -DSUPERMARKET_BENCH=OFF) ;;
  # Line tables only: reports keep their lines, and the build stays small.
  tsan)     dir=build-tsan;     extra=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-g1 -DSUPERMARKET_TSAN=ON -DSUPERMARKET_BENCH=OFF) ;;
esac
# The thread sanitizer looks at the test programs whose code runs threads: the store's
# (engine), the window's and its audio (frontend), the signals and processes (app), the
# network workers and their main-thread queue (services).
targets=()
[ "$flavour" = tsan ] && targets=(--target test_engine test_frontend test_app test_services)
jobs=$(nproc 2>/dev/null || echo 2)
build() {
  cmake -S . -B "$dir" "${extra[@]}" >/dev/null
  cmake --build "$dir" -j "$jobs" "${targets[@]}"
}
if [ "$quiet" = 0 ]; then build; exit; fi
mkdir -p "$dir"
if ! build >"$dir/build.log" 2>&1; then
  cat "$dir/build.log" >&2
  echo "build failed (log: $dir/build.log)" >&2
  exit 1
fi
