# Sourced by the window tests: the window on a virtual X display with Mesa's software OpenGL.
#
# In a sanitizer build, memory errors are still caught here, but not leaks: the X connection
# (libdbus) and Mesa's driver, which is unloaded before the leak check runs, keep a few blocks
# to the end that no suppression can name (their stacks end in the unloaded driver). The flat
# window's leaks are checked by the smoke test on SDL's dummy driver.
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# window_run BMP ARGS...: runs "$app" --window ARGS... at 1280x720 with its screenshot saved to
# BMP; sets `out` (what it printed) and `status`. Several virtual displays may start at once
# (parallel tests): a lost race for a display number is tried again.
window_run() {
  local bmp=$1
  shift
  for _ in 1 2 3; do
    status=0
    out=$(xvfb-run -a -s "-screen 0 1280x720x24" "$app" --window "$@" --screenshot "$bmp" 2>&1) \
      || status=$?
    [ -f "$bmp" ] && break
    grep -q "Xvfb failed to start" <<<"$out" || break
  done
}
