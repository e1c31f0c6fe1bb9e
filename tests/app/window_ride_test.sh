#!/usr/bin/env bash
# A level ridden in the window on a virtual X display with Mesa's software OpenGL: the keys of
# tests/app/window_ride.txt (--window-play) are pressed between the window's frames, and its
# expectations at the end check that the horse went where the keys sent it.
#   window_ride_test.sh APP CONTENT SCRIPT WORKDIR
set -euo pipefail
app=$1 content=$2 script=$3 work=$4
rm -rf "$work"
mkdir -p "$work"
source "$(dirname "$0")/window_lib.sh"
window_run "$work/ride.bmp" --content "$content" --store "$work/progress.db" \
  --window-play "$script"
if [ "$status" -ne 0 ] || grep -q "no OpenGL 3.3" <<<"$out"; then
  echo "$out"; echo "the ride in the window failed (status $status)"; exit 1
fi
