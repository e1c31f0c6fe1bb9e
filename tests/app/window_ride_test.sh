#!/usr/bin/env bash
# A level ridden in the window on a virtual X display with Mesa's software OpenGL: the keys of
# tests/app/window_ride.txt (--window-play) are pressed between the window's frames, and its
# expectations at the end check that the horse went where the keys sent it.
#   window_ride_test.sh APP CONTENT SCRIPT WORKDIR
set -euo pipefail
app=$1 content=$2 script=$3 work=$4
rm -rf "$work"
mkdir -p "$work"
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
# As in window_3d_test.sh: Mesa and the X connection keep a few blocks no suppression can name.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
for attempt in 1 2 3; do
  status=0
  out=$(xvfb-run -a -s "-screen 0 1280x720x24" "$app" --window --content "$content" \
          --store "$work/progress.db" --window-play "$script" --screenshot "$work/ride.bmp" \
          2>&1) || status=$?
  [ -f "$work/ride.bmp" ] && break
  grep -q "Xvfb failed to start" <<<"$out" || break
done
if [ "$status" -ne 0 ] || grep -q "no OpenGL 3.3" <<<"$out"; then
  echo "$out"; echo "the ride in the window failed (status $status)"; exit 1
fi
