#!/usr/bin/env bash
# The whole game played twice, in two processes with the same seed, each on a new store at the
# same path: the autoplay's lines and its trace (every log line and every object's place once a
# game second, stamped with game time) are the same, byte for byte. Another seed must change the
# trace, or the trace is not seeing the game; that run is stopped at its first difference.
# Called as: autoplay_all_determinism_test.sh <tallowreach> <content folder>
set -u
app=$1
content=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0

# A new store folder each time (the analytics queue lives beside the store).
fresh_store() {
    rm -rf "$dir/store"
    mkdir "$dir/store"
}

play() {  # name, seed
    fresh_store
    if ! "$app" autoplay --all --seed "$2" --save "$dir/store/progress.db" \
        --trace "$dir/$1.trace" --content "$content" >"$dir/$1.out" 2>&1; then
        echo "autoplay --all with seed $2 failed:"
        tail -5 "$dir/$1.out"
        failed=1
    fi
}

differs() {  # what, file a, file b: the first differing lines when they differ
    if ! cmp -s "$2" "$3"; then
        echo "$1 differ between two processes with seed 12345:"
        cmp "$2" "$3"
        diff "$2" "$3" | head -6
        failed=1
    fi
}

play first 12345
play second 12345
differs "the autoplay's lines" "$dir/first.out" "$dir/second.out"
differs "the traces" "$dir/first.trace" "$dir/second.trace"

if [ "$(grep -c digest "$dir/first.trace")" -lt 60 ]; then
    echo "the trace holds fewer than 60 snapshots"
    failed=1
fi
if ! grep -q ' info: ' "$dir/first.trace"; then
    echo "the trace holds none of the game's log lines"
    failed=1
fi

# Another seed, its trace read as it is written: cmp stops at the first difference, and the
# run ends on its next write (it need not finish, nor win). A trace that only stops short, the
# same as far as it goes, does not count as different.
fresh_store
mkfifo "$dir/other.trace"
cmp "$dir/other.trace" "$dir/first.trace" >"$dir/other.cmp" 2>&1 &
reader=$!
"$app" autoplay --all --seed 7 --save "$dir/store/progress.db" --trace "$dir/other.trace" \
    --content "$content" >"$dir/other.out" 2>&1
wait $reader
if ! grep -q ' differ: ' "$dir/other.cmp"; then
    echo "seed 7 did not change the trace of seed 12345:"
    cat "$dir/other.cmp"
    failed=1
fi
exit $failed
