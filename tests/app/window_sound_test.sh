#!/usr/bin/env bash
# The window's sound on SDL's dummy audio driver (no sound card needed): the main menu's music
# starts, looping, from its shipped clip, and nothing the menu plays lacks its clip.
# Called as: window_sound_test.sh <tallowreach> <content folder>
set -u
app=$1
content=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf 'load MainMenu\n' >"$dir/menu.txt"
out=$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy TR_SOUND_LOG=1 \
      "$app" --window --window-frames 30 --content "$content" --store "$dir/progress.db" \
      --window-script "$dir/menu.txt" 2>&1)
status=$?
failed=0
if [ "$status" -ne 0 ]; then echo "exit status $status"; failed=1; fi
for want in "sound on SDL's dummy audio driver" "sound 'menu_theme' from /BGMusic at 0.6, looping"; do
    if ! grep -qF -- "$want" <<<"$out"; then echo "the output does not say \"$want\""; failed=1; fi
done
if grep -q "cannot be played\|no sound:" <<<"$out"; then echo "a clip or the device failed"; failed=1; fi
[ "$failed" -eq 0 ] || echo "$out"
exit $failed
