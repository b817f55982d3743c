#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need; does nothing when all are present.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libgtest-dev libgmock-dev
  clang libclang-rt-14-dev llvm
  libsdl1.2-compat-dev libsdl-image1.2-dev
  libgl-dev libglu1-mesa-dev libgl1-mesa-dri libx11-dev
  libopenmpt-dev openmpt123
  xvfb xauth xdotool x11-apps x11-utils imagemagick sox
  libpng-dev zlib1g-dev libegl1 ffmpeg
  lintian unzip
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
