#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the game and starts it. Options are passed
# on to the game (see README.md).
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/setup.sh
./tools/build.sh release --quiet
exec ./build/app/supermarket "$@"
