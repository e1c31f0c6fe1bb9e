#!/usr/bin/env bash
# --window-script: a script that cannot be read, or whose line fails, stops the game before the
# window opens, with exit status 1 and one line saying where; a good one runs and the window
# opens on the scene it left (SDL's dummy driver, no display needed).
# Called as: window_script_test.sh <tallowreach> <content folder>
set -u
app=$1
content=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0
export SDL_VIDEODRIVER=dummy

printf 'load GamePlay\nload Nowhere\n' >"$dir/bad.txt"
printf 'load GamePlay\nframes 2\n' >"$dir/good.txt"

# row: script file, expected status, text the output must hold
rows=(
    "$dir/missing.txt|1|$dir/missing.txt: cannot be read"
    "$dir/bad.txt|1|$dir/bad.txt:2: "
    "$dir/good.txt|0|"
)
for row in "${rows[@]}"; do
    IFS='|' read -r script want text <<<"$row"
    rm -f "$dir/progress.db"
    out=$("$app" --window --window-frames 2 --content "$content" --store "$dir/progress.db" \
            --window-script "$script" 2>&1)
    status=$?
    if [ "$status" -ne "$want" ]; then
        echo "$script: exit status $status, expected $want"; echo "$out"; failed=1
    fi
    if [ -n "$text" ] && ! grep -qF -- "$text" <<<"$out"; then
        echo "$script: the output does not say \"$text\""; echo "$out"; failed=1
    fi
    if [ "$want" -ne 0 ] && grep -q "no OpenGL 3.3" <<<"$out"; then
        echo "$script: the window opened after the script failed"; failed=1
    fi
done
exit $failed
