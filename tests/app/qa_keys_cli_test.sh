#!/usr/bin/env bash
# The testers' keys through the real command line: L clears the level and D hits the horse in
# `console` and `run` by default and with --qa-keys, never with --qa-keys=false or
# --no-qa-keys; the window game has them off unless --qa-keys is given (it says so when on).
# Called as: qa_keys_cli_test.sh <tallowreach> <content folder>
set -u
app=$1
content=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0

# row: command, the flag (or "-" for none), key, whether the level clears, the horse's health
# after it (3 untouched, 2 hit).
rows=(
    "console - L true 3"
    "console - D false 2"
    "console --qa-keys L true 3"
    "console --qa-keys D false 2"
    "console --qa-keys=false L false 3"
    "console --qa-keys=false D false 3"
    "console --no-qa-keys L false 3"
    "console --no-qa-keys D false 3"
    "run - L true 3"
    "run - D false 2"
    "run --no-qa-keys L false 3"
    "run --no-qa-keys D false 3"
    "run --qa-keys=false D false 3"
)
for row in "${rows[@]}"; do
    read -r cmd flag key cleared health <<<"$row"
    script="$dir/row.scn"
    cat >"$script" <<SCN
set static Constants.ModeNumber 1
set static Constants.CurrentLevel 0
load GamePlay
frames 1
call /SimulationLevel1 LevelManager.skipButton
frames 1
press $key
frames 2
expect exists /LevelClearedMenu $cleared
expect field /HUD/HealthBar Slider.value $health
SCN
    args=("$cmd")
    [ "$flag" != - ] && args+=("$flag")
    if ! "$app" "${args[@]}" --content "$content" --store "$dir/store-$cmd.db" "$script" \
        >"$dir/out" 2>&1; then
        echo "FAIL: tallowreach ${args[*]}, press $key: expected cleared $cleared, health $health"
        sed 's/^/  | /' "$dir/out" | cut -c1-200
        failed=1
    fi
done

# The window game, on SDL's dummy driver: off by default, on with --qa-keys, and it says so.
for flag in - --qa-keys --no-qa-keys; do
    args=(--window --window-frames 2 --content "$content" --store "$dir/window.db")
    [ "$flag" != - ] && args+=("$flag")
    SDL_VIDEODRIVER=dummy "$app" "${args[@]}" >"$dir/out" 2>&1
    status=$?
    said=false
    grep -q "QA keys on" "$dir/out" && said=true
    want=false
    [ "$flag" = --qa-keys ] && want=true
    if [ $status -ne 0 ] || [ $said != $want ]; then
        echo "FAIL: tallowreach ${args[*]}: exit $status, QA keys said on: $said (want $want)"
        sed 's/^/  | /' "$dir/out" | cut -c1-200
        failed=1
    fi
done
exit $failed
