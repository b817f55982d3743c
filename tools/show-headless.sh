#!/usr/bin/env bash
# Runs the show without a screen: under Xvfb, with SDL's disk audio driver, pressing keys at set
# moments. Leaves in OUTDIR a PNG frame of each phase, the log and the recorded audio as WAV.
# Usage: tools/show-headless.sh OUTDIR [SHOWDIR] [ZELVANORE]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] || { echo "usage: $0 OUTDIR [SHOWDIR] [ZELVANORE]"; exit 2; }
mkdir -p "$1"
out=$(cd "$1" && pwd)
show_dir=${2:-$root/build/disk}
show_bin=$(realpath "${3:-$root/build/zelvanore}")
phase1_grab=${PHASE1_GRAB_SECONDS:-8}
phase3_seconds=${PHASE3_SECONDS:-14}

display=""
for n in $(seq 90 140); do
  if [ ! -e /tmp/.X11-unix/X$n ] && [ ! -e /tmp/.X$n-lock ]; then display=:$n; break; fi
done
[ -n "$display" ] || { echo "no free X display number"; exit 1; }

Xvfb "$display" -screen 0 640x480x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
show_pid=""
cleanup() {
  # SDL turns SIGTERM into a quit event, which the show ignores: only SIGKILL ends it.
  [ -n "$show_pid" ] && kill -9 "$show_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do [ -e /tmp/.X11-unix/X${display#:} ] && break; sleep 0.1; done

log=$out/show.log
raw=$out/audio.raw
rm -f "$raw" "$log" "$out"/phase*.png
(cd "$show_dir" && DISPLAY=$display LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=disk \
   SDL_DISKAUDIOFILE="$raw" exec "$show_bin" >"$log" 2>&1) &
show_pid=$!

count() { grep -c -F -- "$1" "$log" 2>/dev/null || true; }
# Waits until the log holds the text at least N times (or the show ended, or the limit passed).
wait_for() {
  local text=$1 n=$2 limit=$3
  for _ in $(seq $((limit * 10))); do
    [ "$(count "$text")" -ge "$n" ] && return 0
    kill -0 "$show_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
grab() { DISPLAY=$display import -window root "$out/$1.png" 2>/dev/null || echo "could not grab $1"; }
press() {
  DISPLAY=$display xdotool search --sync --limit 1 --class . windowfocus --sync 2>/dev/null || true
  DISPLAY=$display xdotool key "$1" 2>/dev/null || true
}

# Scene creation marks phases 1 and 2; the third animation load marks phase 3.
wait_for " est parmis nous " 1 60 && sleep "$phase1_grab" && grab phase1-city
wait_for " est parmis nous " 2 900 && sleep 4 && grab phase2-telephone
if wait_for "Chargement de:<" 3 300; then
  sleep 6; grab phase3-text
  press F2; sleep $((phase3_seconds / 2))
  grab phase3-text-f2
  sleep $((phase3_seconds / 2))
fi
press Escape
for _ in $(seq 100); do kill -0 "$show_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$show_pid" 2>/dev/null; then
  echo "the show did not end on Esc; stopping it"
  kill -9 "$show_pid"
fi
status=0
wait "$show_pid" || status=$?
show_pid=""

if [ -s "$raw" ]; then
  sox -t raw -r 44100 -e signed -b 16 -c 2 "$raw" "$out/audio.wav" && rm -f "$raw"
fi
echo "show exit status: $status"
echo "frames, log and audio are in $out:"
ls -1 "$out"
exit "$status"
