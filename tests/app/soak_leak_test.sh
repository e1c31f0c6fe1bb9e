#!/usr/bin/env bash
# The soak's memory check catches a real leak: two minutes of Free roam with the soak keeping
# 64 KB more every game second (--leak-kb-per-second, there for this test only) must fail with
# the one line that says memory grew, and with nothing else wrong.
# Called as: soak_leak_test.sh <tallowreach> <content folder>
set -u
app=$1
content=$2
out=$(mktemp)
trap 'rm -f "$out" "$out.err"' EXIT

"$app" soak --seconds 120 --leak-kb-per-second 64 --content "$content" >"$out" 2>"$out.err"
status=$?
failed=0
if [ $status -ne 1 ]; then
    echo "a leaking soak exited with $status, not 1"
    failed=1
fi
if [ "$(grep -c '^soak: memory grew by [0-9]* KB after the first minute' "$out.err")" != 1 ]; then
    echo "a leaking soak did not say once that memory grew"
    failed=1
fi
if [ "$(grep -c . "$out.err")" != 1 ]; then
    echo "a leaking soak said more than the one line about memory"
    failed=1
fi
if [ $failed = 1 ]; then
    cat "$out" "$out.err"
fi
exit $failed
