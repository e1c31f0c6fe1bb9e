#!/usr/bin/env bash
# Hard shadows in the window's 3D view, on a virtual X display with Mesa's software OpenGL: a
# box on the ground seen from above casts a dark patch to the north-west with the world's
# shadows set to hard ones, and none with them off (the default).
#   window_shadow_test.sh APP CHECKER CONTENT SCRIPT WORKDIR
set -euo pipefail
app=$1 check=$2 content=$3 script=$4 work=$5
rm -rf "$work"
mkdir -p "$work"
source "$(dirname "$0")/window_lib.sh"
failed=0

# shot NAME SHADOWS EXPECT: the box with QualitySettings.shadows at SHADOWS, checked for EXPECT.
shot() {
  local name=$1 shadows=$2 expect=$3
  { cat "$script"; echo "set static QualitySettings.shadows $shadows"; echo "frames 1"; } \
    >"$work/$name.txt"
  window_run "$work/$name.bmp" --window-frames 3 --content "$content" \
    --store "$work/$name.db" --window-script "$work/$name.txt"
  if [ "$status" -ne 0 ] || grep -q "no OpenGL 3.3" <<<"$out"; then
    echo "$name: the window exited with status $status"; echo "$out"; failed=1; return
  fi
  "$check" "$work/$name.bmp" "$expect" || failed=1
}

shot hard HardOnly shadow
shot all All shadow
shot off Disable none
exit $failed
