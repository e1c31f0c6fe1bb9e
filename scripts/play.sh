#!/usr/bin/env bash
# Installs what the build needs, builds, and starts the game: the window where there is a
# display, the headless autoplay where there is none.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh build
exec ./build/app/tallowreach "$@"
