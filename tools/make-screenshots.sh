#!/usr/bin/env bash
# Renders the README's screenshots: runs the show headless on the demo content and copies one
# frame of each phase into docs/.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target zelvanore makedemo
build/makedemo build/disk
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
PHASE3_SECONDS=${PHASE3_SECONDS:-8} tools/show-headless.sh "$run" build/disk build/zelvanore
mkdir -p docs
for frame in phase1-city phase2-telephone phase3-text; do
  cp "$run/$frame.png" "docs/$frame.png"
done
echo "screenshots written to docs/"
