#!/usr/bin/env bash
# Configures and builds one flavour of the project.
#   tools/build.sh [release|sanitize]   (default: release)
set -euo pipefail
cd "$(dirname "$0")/.."
flavour=${1:-release}
case "$flavour" in
  release)  dir=build;          extra=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  sanitize) dir=build-sanitize; extra=(-DCMAKE_BUILD_TYPE=Debug -DSUPERMARKET_SANITIZE=ON -DSUPERMARKET_BENCH=OFF) ;;
  *) echo "unknown flavour $flavour (release or sanitize)" >&2; exit 2 ;;
esac
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B "$dir" "${extra[@]}" >/dev/null
cmake --build "$dir" -j "$jobs"
