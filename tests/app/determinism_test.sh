#!/usr/bin/env bash
# The same seed and the same inputs play the same game in two processes, byte for byte: the
# soak's trace (every log line and every object's place once a game second, stamped with game
# time) in Free roam and in the levels with the most going on (gunmen, a bounty, a race, a
# Simulation ride), also after another level in the same process, and the autoplay's lines. Other seeds must change the trace (one of a few:
# Free roam draws only a few small picks, which two seeds may share), or the trace is not
# seeing the game.
# Called as: determinism_test.sh <tallowreach> <content folder>
set -u
app=$1
content=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0

# Whether the run held steady is soak.free_roam_two_minutes's business; here only the trace counts.
soak() {  # seed, trace file, mode, level
    "$app" soak --seconds 60 --seed "$1" --trace "$2" --mode "$3" --level "$4" \
        --content "$content" >"$2.out" 2>&1
    if [ ! -s "$2" ]; then
        echo "soak with seed $1 of mode $3 level $4 wrote no trace:"
        cat "$2.out"
        failed=1
    fi
}

# row: mode, level
rows=("3 0" "2 5" "2 6" "5 4" "4 4" "1 7")
for row in "${rows[@]}"; do
    set -- $row
    soak 12345 "$dir/first-$1-$2.txt" "$1" "$2"
    soak 12345 "$dir/second-$1-$2.txt" "$1" "$2"
    if ! cmp -s "$dir/first-$1-$2.txt" "$dir/second-$1-$2.txt"; then
        echo "two processes with seed 12345 played mode $1 level $2 differently:"
        diff "$dir/first-$1-$2.txt" "$dir/second-$1-$2.txt" | head -5
        failed=1
    fi
done

# Two worlds one after another in one process: a level played first leaves nothing behind that
# changes the next. row: the level played first (mode level), then the level traced.
after_rows=("2 5|3 0" "4 4|3 0" "3 0|2 5" "1 7|5 4" "5 4|4 4")
for row in "${after_rows[@]}"; do
    first=${row%|*}
    set -- ${row#*|}
    out="$dir/after-$1-$2.txt"
    # shellcheck disable=SC2086
    "$app" soak --seconds 60 --seed 12345 --trace "$out" --mode "$1" --level "$2" \
        --after $first --content "$content" >"$out.out" 2>&1
    if ! cmp -s "$dir/first-$1-$2.txt" "$out"; then
        echo "mode $1 level $2 played after mode/level $first differs from a fresh process:"
        diff "$dir/first-$1-$2.txt" "$out" | head -5
        failed=1
    fi
done

cp "$dir/first-3-0.txt" "$dir/first.txt"
if [ "$(grep -c digest "$dir/first.txt")" -lt 60 ]; then
    echo "the trace holds fewer than 60 snapshots"
    failed=1
fi
changed=0
for seed in 7 99 2024; do
    soak $seed "$dir/other$seed.txt" 3 0
    cmp -s "$dir/first.txt" "$dir/other$seed.txt" || changed=1
done
if [ $changed = 0 ]; then
    echo "seeds 7, 99 and 2024 gave the same trace as 12345"
    failed=1
fi

# The autoplay, each time on a new store at the same path, so its lines may match exactly.
autoplay() {  # output file
    rm -f "$dir/progress.db"*
    if ! "$app" autoplay --seed 12345 --save "$dir/progress.db" --content "$content" >"$1" 2>&1; then
        echo "autoplay failed:"
        tail -5 "$1"
        failed=1
    fi
}
autoplay "$dir/autoplay1.txt"
autoplay "$dir/autoplay2.txt"
if ! cmp -s "$dir/autoplay1.txt" "$dir/autoplay2.txt"; then
    echo "two autoplays with seed 12345 differ:"
    diff "$dir/autoplay1.txt" "$dir/autoplay2.txt" | head -5
    failed=1
fi
exit $failed
