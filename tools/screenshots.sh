#!/usr/bin/env bash
# Builds the game and takes its screenshots (opening, the guide, the desk, the payment
# panels, customers, the price panel, a new unit, the cashier candidates, the ball toss,
# the splash, the menu and its settings, the loading screen, the guide's look-around and
# rotate asks, the rack objective, the shop's growth, and the looks set: the shop in the
# morning, full shelves, customers, the checkout, the price panel, the front on the
# street, the evening and the night) into the folder given (default: shots/), under a
# virtual X server when there is no display.
#
#   tools/screenshots.sh [--docs] [FOLDER]
#
# --docs also writes 480-pixel-wide copies of the looks set into docs/, for the README.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
docs=0
if [ "${1:-}" = "--docs" ]; then
  docs=1
  shift
fi
out=${1:-shots}
./tools/setup.sh
./tools/build.sh release --quiet
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
cd "$out"
run=("$root/build/app/supermarket" --window --offline --scene Gameplay --seed 1 --data-dir "$data"
     --script "$root/tests/scenarios/screenshots.scenario")
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then "${run[@]}"; else xvfb-run -a env LIBGL_ALWAYS_SOFTWARE=1 "${run[@]}"; fi
if [ "$docs" = 1 ]; then
  mkdir -p "$root/docs"
  for shot in looks-*.png; do
    pngtopnm "$shot" | pamscale -width 480 | pnmtopng -compression 9 > "$root/docs/$shot"
  done
  echo "small copies in $root/docs"
fi
echo "screenshots in $out"
