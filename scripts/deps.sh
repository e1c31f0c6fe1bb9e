#!/usr/bin/env bash
# Installs the Debian packages the build needs. Safe to run again.
set -euo pipefail
pkgs=(cmake ninja-build g++ clang libclang-rt-14-dev lld pkg-config
      libsqlite3-dev libglm-dev nlohmann-json3-dev libsimdjson-dev libfmt-dev libcli11-dev
      libbullet-dev librecast-dev libxxhash-dev libgtest-dev libgmock-dev libbenchmark-dev
      libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core libepoxy-dev
      xvfb xauth libgl1-mesa-dri mesa-utils)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo_cmd apt-get update
$sudo_cmd apt-get install -y "${missing[@]}"
