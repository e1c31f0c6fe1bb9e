#!/usr/bin/env bash
# The window's 3D view on a virtual X display with Mesa's software OpenGL: a delivery level seen
# through the follow camera shows sky, ground and the horse in the middle of the picture.
#   window_3d_test.sh APP CHECKER CONTENT SCRIPT WORKDIR
set -euo pipefail
app=$1 check=$2 content=$3 script=$4 work=$5
rm -rf "$work"
mkdir -p "$work"
export LIBGL_ALWAYS_SOFTWARE=1
# In a sanitizer build, memory errors are still caught here, but not leaks: the X connection
# (libdbus) and Mesa's driver, which is unloaded before the leak check runs, keep a few blocks
# to the end that no suppression can name (their stacks end in the unloaded driver). The flat
# window's leaks are checked by the smoke test on SDL's dummy driver.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
# Several virtual displays may start at once (parallel tests); a lost race for a display
# number is tried again.
for attempt in 1 2 3; do
  status=0
  out=$(xvfb-run -a -s "-screen 0 1280x720x24" "$app" --window --window-frames 20 \
          --content "$content" --store "$work/progress.db" --window-script "$script" \
          --screenshot "$work/level.bmp" 2>&1) || status=$?
  [ -f "$work/level.bmp" ] && break
  grep -q "Xvfb failed to start" <<<"$out" || break
done
echo "$out"
if [ "$status" -ne 0 ]; then echo "the window exited with status $status"; exit 1; fi
if grep -q "no OpenGL 3.3" <<<"$out"; then echo "the window fell back to the flat map"; exit 1; fi
"$check" "$work/level.bmp"
