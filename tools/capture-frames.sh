#!/usr/bin/env bash
# Runs the show under Xvfb with the frame probe and saves the frames of the given numbers as
# PPM images (frame-N.ppm, the first frame is 1), with the log and the probe's frame record.
# Frames depend only on their number (one animation key per frame), so two builds that draw
# alike give identical files: compare two such folders with `cmp`.
# Usage: tools/capture-frames.sh OUTDIR FRAMES [SHOWDIR] [BUILDDIR]
#   FRAMES   comma-separated frame numbers, e.g. 1,300,1500,2400
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 2 ] || { echo "usage: $0 OUTDIR FRAMES [SHOWDIR] [BUILDDIR]" >&2; exit 2; }
mkdir -p "$1"
out=$(cd "$1" && pwd)
frames=$2
show_dir=$(cd "${3:-$root/build/disk}" && pwd)
build=$(cd "${4:-$root/build}" && pwd)
probe=$build/tests/e2e/libzelva_frameprobe.so
[ -f "$probe" ] || { echo "no frame probe at $probe (build the zelva_frameprobe target)" >&2; exit 1; }
last=$(tr ',' '\n' <<<"$frames" | sort -n | tail -n 1)
limit=${CAPTURE_SECONDS:-300}

rm -f "$out"/frame-*.ppm "$out/probe.txt" "$out/show.log"
run() {
  cd "$show_dir"
  LD_PRELOAD=$probe ZELVA_PROBE_LOG=$out/probe.txt ZELVA_PROBE_DIR=$out ZELVA_PROBE_CAPTURE=$frames \
    LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy "$build/zelvanore" >"$out/show.log" 2>&1 &
  local pid=$!
  local waited=0
  # The text phase loops until Esc: stop the show once the last wanted frame is saved.
  while kill -0 "$pid" 2>/dev/null; do
    if [ -s "$out/probe.txt" ] && [ "$(tail -n 1 "$out/probe.txt" | cut -d' ' -f1)" -gt "$last" ]; then break; fi
    if [ "$waited" -ge $((limit * 10)) ]; then echo "no frame $last after ${limit}s" >&2; break; fi
    sleep 0.1
    waited=$((waited + 1))
  done
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
if [ "${CAPTURE_INNER:-}" = 1 ]; then run; exit 0; fi
# Run again under a virtual X server of its own (functions do not cross xvfb-run's shell).
CAPTURE_INNER=1 xvfb-run -a -s "-screen 0 640x480x24 -noreset" "$0" "$@"
missing=0
for n in $(tr ',' ' ' <<<"$frames"); do
  [ -s "$out/frame-$n.ppm" ] || { echo "frame $n was not captured" >&2; missing=1; }
done
exit "$missing"
