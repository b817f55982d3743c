#!/usr/bin/env bash
# Recording speed: the demo's first minute (the README's recording: F2 at 45 s) written to MP4 by
# zelvanore-record, as a multiple of real time, with the processor time of the recorder and its
# encoders and the machine's load before and after (the figures mean little on a busy machine).
# Usage: bench_record [SECONDS [OUT.mp4]]   (from the build folder: build/bench_record)
set -euo pipefail
build=$(cd "$(dirname "$0")" && pwd)
seconds=${1:-60}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out=${2:-$work/show.mp4}
case $out in /*) ;; *) out=$PWD/$out ;; esac
"$build/makedemo" "$work/disk" >/dev/null
run=()
# The recorder draws off screen where EGL allows; Xvfb covers the other case, as in run-show.sh.
[ -n "${DISPLAY:-}" ] || run=(xvfb-run -a -s "-screen 0 640x480x24 -noreset")
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
(cd "$work/disk" && LIBGL_ALWAYS_SOFTWARE=1 /usr/bin/time -f "%e %U %S" -o "$work/time" \
   "${run[@]}" "$build/zelvanore-record" --keys "45:F2" --seconds "$seconds" "$out" >/dev/null)
load_after=$(cut -d' ' -f1-3 /proc/loadavg)
read -r wall user sys <"$work/time"
awk -v s="$seconds" -v w="$wall" -v u="$user" -v y="$sys" -v cores="$(nproc)" \
    -v before="$load_before" -v after="$load_after" 'BEGIN {
  printf "recorded %g s of the demo in %.2f s: %.2fx real time\n", s, w, s / w
  printf "processor time %.2f s (user %.2f, system %.2f): %.2f s per recorded second, %.2f cores busy on average (of %d)\n",
         u + y, u, y, (u + y) / s, (u + y) / w, cores
  printf "load average before %s, after %s\n", before, after
}'
