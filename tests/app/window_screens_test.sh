#!/usr/bin/env bash
# The menus in the window on a virtual X display with Mesa's software OpenGL: each screen's main
# button is drawn where its UiRect puts it at 1280x720, its leather panel filling the rect and its
# caption inside it, with no text in the strips beside it (the caption did not spill out), and
# the screen's title inside its own rect. Rects in window pixels, worked out from the scene files:
#   Splash             Tap to start 280x64 at 500,388     title 800x80 at 240,180
#   MainMenu           Play 320x60 at 480,240             title 800x90 at 240,60
#   CharacterSelection Select 240x64 at 520,606           title 600x60 at 340,20
#   LevelSelection     Training 300x90 at 170,255         title 600x60 at 340,20
#   window_screens_test.sh APP CHECKER CONTENT WORKDIR
set -euo pipefail
app=$1 check=$2 content=$3 work=$4
rm -rf "$work"
mkdir -p "$work"
source "$(dirname "$0")/window_lib.sh"

# row: screen | checks (window_ui_check's CHECK X Y W H ...). The panel is checked a few pixels
# in from its edge; the strips beside it are 40 px wide, clear of the neighbouring widgets.
rows=(
  "Splash|panel 506 394 268 52 text 500 388 280 64 notext 456 388 40 64 notext 784 388 40 64 text 240 180 800 80"
  "MainMenu|panel 486 246 308 48 text 480 240 320 60 notext 436 240 40 60 notext 804 240 40 60 text 240 60 800 90"
  "CharacterSelection|panel 526 612 228 52 text 520 606 240 64 notext 476 606 40 64 notext 764 606 40 64 text 340 20 600 60"
  "LevelSelection|panel 176 261 288 78 text 170 255 300 90 notext 126 255 40 90 text 340 20 600 60"
)
failed=0
for row in "${rows[@]}"; do
  IFS='|' read -r scene checks <<<"$row"
  printf 'load %s\nframes 2\n' "$scene" >"$work/$scene.txt"
  window_run "$work/$scene.bmp" --window-frames 3 --content "$content" \
    --store "$work/$scene.db" --window-script "$work/$scene.txt"
  if [ "$status" -ne 0 ] || [ ! -f "$work/$scene.bmp" ] || grep -q "no OpenGL 3.3" <<<"$out"; then
    echo "$scene: the window exited with status $status"; echo "$out"; failed=1; continue
  fi
  # shellcheck disable=SC2086
  "$check" "$work/$scene.bmp" $checks || { echo "$scene: drawn out of place"; failed=1; }
done
exit "$failed"
