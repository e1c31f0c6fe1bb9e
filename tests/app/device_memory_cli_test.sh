#!/usr/bin/env bash
# --device-memory sets the device's memory over the machine's: 800 MB is a low-end phone (no ad
# work), 4096 MB a normal one whose ad SDK comes up; a value out of range is refused.
#   device_memory_cli_test.sh APP CONTENT
set -euo pipefail
app=$1 content=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/low.scn" <<'SCN'
load Splash
frames 20
expect store LowEnd 1
expect log count "Ads: initialize" 0
SCN
cat > "$work/normal.scn" <<'SCN'
load Splash
frames 20
expect store LowEnd 0
expect log contains "Ads: initialization complete"
SCN
"$app" run --content "$content" --device-memory 800 "$work/low.scn"
"$app" run --content "$content" --device-memory 4096 "$work/normal.scn"
if "$app" run --content "$content" --device-memory 0 "$work/low.scn" 2>"$work/err"; then
  echo "--device-memory 0 was accepted"; exit 1
fi
grep -q "device-memory" "$work/err" || { cat "$work/err"; exit 1; }
