#!/usr/bin/env bash
# Plays the first two minutes of a fresh game the way a person does, with real X input
# events (xdotool) into the window: the welcome panel, a walk to the guide's box, picking
# it up, and stocking a shelf section from it. Screenshots of each moment go into the
# folder given (default: firstplay/). Runs under a virtual X server when there is no
# display. The game's log (in the fresh data folder) tells the script what the aim has
# found, as the screen tells a player.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=$(realpath -m "${1:-firstplay}")

if [ "${FIRSTPLAY_INSIDE:-}" != 1 ]; then
  ./tools/setup.sh
  ./tools/build.sh release --quiet
  mkdir -p "$out"
  if [ -n "${DISPLAY:-}" ]; then
    FIRSTPLAY_INSIDE=1 exec "$0" "$out"
  fi
  FIRSTPLAY_INSIDE=1 exec xvfb-run -a -s "-screen 0 1280x720x24" env LIBGL_ALWAYS_SOFTWARE=1 "$0" "$out"
fi

data=$(mktemp -d)
log="$data/supermarket.log"
cd "$out"
rm -f ./*.png
"$root/build/app/supermarket" --window --scene Gameplay --seed 1 --data-dir "$data" > "$out/game.log" 2>&1 &
game=$!
trap 'kill "$game" 2>/dev/null || true; wait "$game" 2>/dev/null || true; rm -rf "$data"' EXIT

win=$(xdotool search --sync --onlyvisible --name Supermarket | head -1)
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win" || true
sleep 3

step=0
# F12 saves the next picture in the game's working folder; it gets the moment's name.
shot() {
  step=$((step + 1))
  local name new
  name=$(printf '%02d-%s.png' "$step" "$1")
  xdotool key F12
  for _ in $(seq 50); do
    new=$(compgen -G 'supermarket-*.png' | head -1 || true)
    [ -n "$new" ] && break
    sleep 0.1
  done
  [ -n "$new" ] || { echo "firstplay: the game saved no screenshot" >&2; exit 1; }
  sleep 0.2  # let the file be written out
  mv "$new" "$name"
  echo "firstplay: $name"
}
hold() {  # hold a key for some seconds of real time
  xdotool keydown "$1"
  sleep "$2"
  xdotool keyup "$1"
  sleep 0.3
}
drag() {  # a finger (the left button) dragged across the view by dx, dy pixels
  local pause=${3:-0.3}
  xdotool mousemove --window "$win" 640 420 mousedown 1
  sleep "$pause"
  xdotool mousemove_relative -- "$1" "$2"
  sleep "$pause"
  xdotool mouseup 1
  sleep "$pause"
}
# Whether the aim is on NAME: the log names the aim's target every frame, each text at
# most once a second with the count of its repeats, so a target held or newly found
# shows up within a second and a bit.
wait_aim() {  # NAME, seconds to wait
  local mark
  mark=$(wc -l < "$log")
  for _ in $(seq "$(awk -v s="$2" 'BEGIN { printf "%d", s * 20 }')"); do
    tail -n +"$((mark + 1))" "$log" | grep -q "Object Ray Casted Tag :$1" && return 0
    sleep 0.05
  done
  return 1
}

shot welcome
xdotool mousemove --window "$win" 640 486 click 1  # LET'S GO
sleep 1
shot shop

# The guide's box stands inside the door, 3.6 m to the left: walk there sideways.
hold a 1.2
shot beside-the-box

# Look straight down (the tilt stops at 90 degrees) and step up to the box until the
# aim finds it under the camera.
look_down() { for _ in 1 2 3; do drag 0 -400 0.1; done; }
look_down
found=
for _ in $(seq 12); do
  if wait_aim CardboardBox_20x20x10Tutorial 2; then found=1; break; fi
  hold w 0.12
done
[ -n "$found" ] || { echo "firstplay: the aim never found the box" >&2; shot lost; exit 1; }
sleep 2.2
shot aiming-at-the-box
hold e 0.1  # USE: pick it up
sleep 1
shot carrying-the-box

# The second shelf's end section stands ahead, 1.6 m further left: step into its line,
# look straight down again and tilt the view up a little at a time until the aim finds
# the section's end (a drag turns the view by its length times the frame time, which
# differs from machine to machine, so the aim is checked at every step).
hold a 0.53
sweep_up() {
  look_down
  for _ in $(seq 60); do
    drag 0 8 0.1
    wait_aim "$1" 0.3 && return 0
  done
  return 1
}
found=
for nudge in 0 d a; do
  [ "$nudge" = 0 ] || hold "$nudge" 0.1
  if sweep_up Shelf2Section; then found=2; break; fi
done
[ -n "$found" ] || { echo "firstplay: the aim never found a shelf section" >&2; shot lost; exit 1; }
shot at-the-shelf
for _ in $(seq 9); do hold e 0.08; done  # USE nine times: a section takes eight
sleep 1.5
shot section-stocked
echo "firstplay: screenshots in $out"
