#!/usr/bin/env bash
# Builds the game and takes its screenshots (opening, the guide, the desk, the payment
# panels, customers, the price panel, a new unit, the cashier candidates, the ball toss,
# the splash, the menu and its settings, the loading screen, the guide's look-around and
# rotate asks, the rack objective, and the shop's growth) into the folder given
# (default: shots/), under a virtual X server when there is no display.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=${1:-shots}
./tools/setup.sh
./tools/build.sh release --quiet
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
cd "$out"
run=("$root/build/app/supermarket" --window --scene Gameplay --seed 1 --data-dir "$data"
     --script "$root/tests/scenarios/screenshots.scenario")
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then "${run[@]}"; else xvfb-run -a env LIBGL_ALWAYS_SOFTWARE=1 "${run[@]}"; fi
echo "screenshots in $out"
