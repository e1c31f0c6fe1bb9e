#!/usr/bin/env bash
# The program's exit status around its progress store, run on the built game:
#  - under a file size limit (ulimit -f) a save fails like any write: the console says it could
#    not save, is not killed by SIGXFSZ, and exits 1 with one line counting the lost changes;
#  - the same for the scenario runner;
#  - --store naming a file that is not a store: one line, exit 2, the file untouched.
# Called as: app_store_exit_test.sh <tallowreach> <content folder>
set -u
app=$1
content=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() {
    echo "FAIL: $*"
    [ -f "$dir/out" ] && sed 's/^/  | /' "$dir/out" | cut -c1-200
    exit 1
}

big=$(head -c 40000 /dev/zero | tr '\0' x)
printf 'store set-int cash 5\nstore set-text notes %s\nstore set-int cash 6\n' "$big" >"$dir/script"

for cmd in console run; do
    store="$dir/limited-$cmd.db"
    if [ $cmd = run ]; then
        script="$dir/limited.scn"
        cp "$dir/script" "$script"
    else
        script="$dir/script"
    fi
    (ulimit -f 16 && exec "$app" $cmd --content "$content" --store "$store" "$script") >"$dir/out" 2>&1
    rc=$?
    [ $rc -lt 128 ] || fail "$cmd under ulimit -f was killed by signal $((rc - 128))"
    grep -q "could not save" "$dir/out" || fail "$cmd under ulimit -f did not say it could not save"
    grep -q "changes could not be saved and are lost" "$dir/out" ||
        fail "$cmd did not say how many changes were not saved"
    [ $rc -eq 1 ] || fail "$cmd with unsaved changes exited $rc, not 1"
done

printf 'these are my notes\n' >"$dir/notes.txt"
printf 'store set-int cash 5\n' >"$dir/one"
"$app" console --content "$content" --store "$dir/notes.txt" "$dir/one" >"$dir/out" 2>&1
rc=$?
[ $rc -eq 2 ] || fail "a text file as --store exited $rc, not 2"
[ "$(grep -c "is not a progress store of this game" "$dir/out")" = 1 ] ||
    fail "a text file as --store did not get one line saying it is not a store"
[ "$(cat "$dir/notes.txt")" = "these are my notes" ] || fail "the text file was changed"
ls "$dir" | grep -q corrupt && fail "the text file was moved aside"
echo "ok"
