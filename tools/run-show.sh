#!/usr/bin/env bash
# Builds the show and its demo content, then runs it: in a window when there is a display,
# otherwise headless (frames, log and audio are left in build/headless-run).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
build/makedemo build/disk
if [ -n "${DISPLAY:-}" ]; then
  cd build/disk && exec ../zelvanore
else
  tools/show-headless.sh build/headless-run build/disk build/zelvanore
fi
