#!/usr/bin/env bash
# The window's 3D view on a virtual X display with Mesa's software OpenGL: a delivery level seen
# through the follow camera shows sky, ground and the horse in the middle of the picture.
#   window_3d_test.sh APP CHECKER CONTENT SCRIPT WORKDIR
set -euo pipefail
app=$1 check=$2 content=$3 script=$4 work=$5
rm -rf "$work"
mkdir -p "$work"
source "$(dirname "$0")/window_lib.sh"
window_run "$work/level.bmp" --window-frames 20 --content "$content" \
  --store "$work/progress.db" --window-script "$script"
echo "$out"
if [ "$status" -ne 0 ]; then echo "the window exited with status $status"; exit 1; fi
if grep -q "no OpenGL 3.3" <<<"$out"; then echo "the window fell back to the flat map"; exit 1; fi
"$check" "$work/level.bmp"
