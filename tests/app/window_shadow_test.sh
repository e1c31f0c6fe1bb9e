#!/usr/bin/env bash
# Hard shadows in the window's 3D view, on a virtual X display with Mesa's software OpenGL: a
# box on the ground seen from above casts a dark patch to the north-west with the world's
# shadows set to hard ones, and none with them off (the default).
#   window_shadow_test.sh APP CHECKER CONTENT SCRIPT WORKDIR
set -euo pipefail
app=$1 check=$2 content=$3 script=$4 work=$5
rm -rf "$work"
mkdir -p "$work"
export LIBGL_ALWAYS_SOFTWARE=1
# As in window_3d_test.sh: Mesa and the X connection keep a few blocks no suppression can name.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
failed=0

# shot NAME SHADOWS EXPECT: the box with QualitySettings.shadows at SHADOWS, checked for EXPECT.
shot() {
  local name=$1 shadows=$2 expect=$3
  { cat "$script"; echo "set static QualitySettings.shadows $shadows"; echo "frames 1"; } \
    >"$work/$name.txt"
  for attempt in 1 2 3; do
    status=0
    out=$(xvfb-run -a -s "-screen 0 1280x720x24" "$app" --window --window-frames 3 \
            --content "$content" --store "$work/$name.db" --window-script "$work/$name.txt" \
            --screenshot "$work/$name.bmp" 2>&1) || status=$?
    [ -f "$work/$name.bmp" ] && break
    grep -q "Xvfb failed to start" <<<"$out" || break
  done
  if [ "$status" -ne 0 ] || grep -q "no OpenGL 3.3" <<<"$out"; then
    echo "$name: the window exited with status $status"; echo "$out"; failed=1; return
  fi
  "$check" "$work/$name.bmp" "$expect" || failed=1
}

shot hard HardOnly shadow
shot all All shadow
shot off Disable none
exit $failed
