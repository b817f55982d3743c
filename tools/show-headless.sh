#!/usr/bin/env bash
# Runs the show without a screen: under Xvfb, with SDL's disk audio driver, pressing keys at set
# moments. Leaves in OUTDIR a PNG frame of each phase, the log and the recorded audio as WAV.
# Usage: tools/show-headless.sh OUTDIR [SHOWDIR] [ZELVANORE]
#
# Every wait has a limit. Exit status: 0 when the show reached its text phase and ended on Esc;
# the show's own status when it failed (a fatal error, a crash); 1 when it ended early on its own,
# got stuck, or could not be started. What happened is printed with the end of the show's log.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] || { echo "usage: $0 OUTDIR [SHOWDIR] [ZELVANORE]" >&2; exit 2; }
mkdir -p "$1"
out=$(cd "$1" && pwd)
show_dir=${2:-$root/build/disk}
show_bin=$(realpath "${3:-$root/build/zelvanore}")
phase1_grab=${PHASE1_GRAB_SECONDS:-8}
phase3_seconds=${PHASE3_SECONDS:-14}
phase_limit=${PHASE_LIMIT_SECONDS:-600}  # the longest a phase may take before the next begins
[ -d "$show_dir" ] || { echo "no show folder $show_dir" >&2; exit 1; }
[ -x "$show_bin" ] || { echo "no show program $show_bin" >&2; exit 1; }

log=$out/show.log
raw=$out/audio.raw
rm -f "$raw" "$log" "$out"/phase*.png "$out/audio.wav"

xvfb_pid=""
show_pid=""
cleanup() {
  # SDL turns SIGTERM into a quit event, which the show ignores: only SIGKILL ends it.
  [ -n "$show_pid" ] && kill -9 "$show_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number once it accepts connections. -noreset:
# otherwise the server starts over whenever its last client leaves (our window search) and drops
# a client connecting meanwhile, and the show would find no display.
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
display=:$(head -n 1 "$display_file" 2>/dev/null || true)
rm -f "$display_file"
[ "$display" != ":" ] || { echo "the X server (Xvfb) did not start within 10 s" >&2; exit 1; }

(cd "$show_dir" && DISPLAY=$display LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=disk \
   SDL_DISKAUDIOFILE="$raw" exec "$show_bin" >"$log" 2>&1) &
show_pid=$!

alive() { kill -0 "$show_pid" 2>/dev/null; }
count() { grep -c -F -- "$1" "$log" 2>/dev/null || true; }
# Waits until the log holds the text at least N times: 0 when it does, 1 when the show ended
# first, 2 when the limit (seconds) passed.
wait_for() {
  local text=$1 n=$2 limit=$3
  for _ in $(seq $((limit * 10))); do
    [ "$(count "$text")" -ge "$n" ] && return 0
    alive || return 1
    sleep 0.1
  done
  return 2
}
grab() { DISPLAY=$display timeout 30 import -window root "$out/$1.png" 2>/dev/null || echo "could not grab $1"; }
window=""
find_window() {
  for _ in $(seq 100); do
    window=$(DISPLAY=$display xdotool search --onlyvisible --pid "$show_pid" 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && return 0
    alive || return 1
    sleep 0.1
  done
  return 1
}
press() {
  [ -n "$window" ] || find_window || { echo "no window to press $1 in"; return 0; }
  DISPLAY=$display timeout 10 xdotool key --window "$window" "$1" 2>/dev/null || true
}

# Reaps the show and prints how it ended; sets status.
status=0
finish() {
  wait "$show_pid" || status=$?
  show_pid=""
  if [ -s "$raw" ]; then
    sox -t raw -r 44100 -e signed -b 16 -c 2 "$raw" "$out/audio.wav" && rm -f "$raw"
  fi
}
report_early_end() {
  echo "the show $1; its log ends with:"
  tail -n 15 "$log" 2>/dev/null | sed 's/^/  /'
}

# Sleeps the given seconds while the show runs: 1 as soon as it has ended.
pause() {
  for _ in $(seq $(($1 * 10))); do alive || return 1; sleep 0.1; done
  alive
}
# Names where a wait ended: a show that ended or got stuck before reaching its next mark.
missed() { [ "$1" -eq 1 ] && echo "ended in $2" || echo "did not get past $2 in time"; }

# Scene creation marks phases 1 and 2; the third animation load marks phase 3.
outcome=""
if wait_for " est parmis nous " 1 60; then :
elif [ $? -eq 1 ]; then outcome="ended before its first phase"
else outcome="did not start its first phase within 60 s"; fi
if [ -z "$outcome" ]; then
  if pause "$phase1_grab"; then grab phase1-city; else outcome="ended in phase 1"; fi
fi
if [ -z "$outcome" ]; then
  if wait_for " est parmis nous " 2 "$phase_limit" && pause 4; then grab phase2-telephone; else outcome=$(missed $? "phase 1"); fi
fi
if [ -z "$outcome" ]; then
  if wait_for "Chargement de:<" 3 "$phase_limit" && pause 6; then grab phase3-text; else outcome=$(missed $? "phase 2"); fi
fi
if [ -z "$outcome" ]; then
  press F2
  if pause $((phase3_seconds / 2)); then grab phase3-text-f2; fi
  if pause $((phase3_seconds / 2)); then
    press Escape
    for _ in $(seq 100); do alive || break; sleep 0.1; done
    alive && outcome="did not end on Esc within 10 s"
  else
    outcome="ended in phase 3 before Esc"
  fi
fi

if [ -n "$outcome" ] && alive; then
  kill -9 "$show_pid" 2>/dev/null || true
  outcome="$outcome (stopped after waiting)"
fi
finish
echo "show exit status: $status"
if [ -n "$outcome" ]; then
  report_early_end "$outcome"
  [ "$status" -ne 0 ] && [ "$status" -ne 137 ] && exit "$status"
  exit 1
fi
echo "frames, log and audio are in $out:"
ls -1 "$out"
exit "$status"
