#!/usr/bin/env bash
# Installs what the build needs, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh build -DTR_WERROR=ON
ctest --test-dir build --output-on-failure -j"$(nproc)"
