#!/usr/bin/env bash
# Builds the show and its demo content, then runs it: in a window when there is a display,
# otherwise headless (frames, log and audio are left in build/headless-run, and a recording of
# the demo as show.mp4 beside them).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Only the programs run below: the tests and benchmarks are built by tools/run-tests.sh.
programs=(zelvanore makedemo)
[ -n "${DISPLAY:-}" ] || programs+=(zelvanore-record)
cmake --build build -j"$(nproc)" --target "${programs[@]}"
build/makedemo build/disk
if [ -n "${DISPLAY:-}" ]; then
  cd build/disk && exec ../zelvanore
else
  tools/show-headless.sh build/headless-run build/disk build/zelvanore
  # Something to watch and hear: the city, the telephone and 26 s of the text pages, where F2
  # changes the music at 45 s (the demo's text phase starts at 34 s). The recorder needs no
  # display where EGL gives it an off-screen context; Xvfb covers the other case.
  (cd build/disk && xvfb-run -a -s "-screen 0 640x480x24 -noreset" \
     ../zelvanore-record --keys "45:F2" --seconds 60 ../headless-run/show.mp4)
fi
