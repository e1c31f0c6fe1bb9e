#!/usr/bin/env bash
# The window's UI on a virtual X display with Mesa's software OpenGL, checked in screenshots at
# 1280x720 (rects in window pixels, from the content's UiRects):
# - a long message wraps inside the message box (760x56 at 260,210) and leaves no text beside it;
# - the HUD's Pause button (100x56 at 1160,20) stays where it is when the message appears;
# - a click on the main menu's Play (320x60 at 480,240) presses it: the showroom replaces the
#   menu, and Play's panel is gone.
#   window_ui_test.sh APP CHECKER CONTENT WORKDIR
set -euo pipefail
app=$1 check=$2 content=$3 work=$4
rm -rf "$work"
mkdir -p "$work"
source "$(dirname "$0")/window_lib.sh"
failed=0

# shot NAME FRAMES SCRIPT [OPTIONS...]: runs the window and saves NAME.bmp.
shot() {
  local name=$1 frames=$2 script=$3
  shift 3
  printf '%b\n' "$script" >"$work/$name.txt"
  window_run "$work/$name.bmp" --window-frames "$frames" --content "$content" \
    --store "$work/$name.db" --window-script "$work/$name.txt" "$@"
  if [ "$status" -ne 0 ] || grep -q "no OpenGL 3.3" <<<"$out"; then
    echo "$name: the window exited with status $status"; echo "$out"; failed=1
  fi
}

level='set static Constants.ModeNumber 1\nset static Constants.CurrentLevel 0\nload GamePlay\nframes 2\ncall /SimulationLevel1 LevelManager.skipButton\nframes 2'
long='The horse needs water before the long ride to Tallow Creek, so stop at the trough behind the livery stable first'
shot quiet 4 "$level\ncall /MessageSystem MessageSyatem.hideMessage\nframes 1"
shot message 4 "$level\ncall /SimulationLevel1 LevelManager.showMessage \"$long\""
# The main menu waits half a second after Play before the showroom loads.
shot menu 4 'load MainMenu\nframes 2'
shot clicked 120 'load MainMenu\nframes 2' --window-click 640,270
[ "$failed" -eq 0 ] || exit 1

"$check" "$work/quiet.bmp" panel 1166 26 88 44 notext 262 152 756 52 || failed=1
"$check" "$work/message.bmp" panel 1166 26 88 44 text 262 212 756 26 text 262 238 756 26 \
  notext 150 200 108 76 notext 1022 200 108 76 || failed=1
"$check" "$work/menu.bmp" panel 486 246 308 48 text 480 240 320 60 || failed=1
"$check" "$work/clicked.bmp" nopanel 486 246 308 48 || failed=1
exit "$failed"
