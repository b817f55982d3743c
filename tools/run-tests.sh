#!/usr/bin/env bash
# Builds the normal, the sanitizer (ASan + UBSan) and the fuzz (clang + libFuzzer) configurations,
# runs every test of the first two and each fuzz target for FUZZ_SECONDS (default 60); then
# cross-builds the Windows programs and tests them under wine, and builds the web page and tests
# it in headless Chromium. Each stage reports its time.
set -euo pipefail
cd "$(dirname "$0")/.."

fuzz_seconds=${FUZZ_SECONDS:-60}
jobs=$(nproc)

# Tests open GL windows: give them a virtual X server when there is no display. -noreset: the
# server must not start over when its last client leaves while the next test connects.
run_with_display() {
  if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$@"; fi
}

export LIBGL_ALWAYS_SOFTWARE=1

stage_started=$SECONDS
stage_name=""
stage() {
  [ -n "$stage_name" ] && echo "== $stage_name: $((SECONDS - stage_started)) s"
  stage_name=$1
  stage_started=$SECONDS
  echo "== $stage_name"
}

stage "normal build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
# The Windows programs' tests (label windows) and the page's (label web) run in their own stages,
# once those are built.
run_with_display ctest --test-dir build --output-on-failure -j"$jobs" -LE "windows|web"

stage "sanitizer build (ASan + UBSan)"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZELVA_SANITIZE=ON
cmake --build build-asan -j"$jobs"
# The system's SDL2, D-Bus and GL driver keep blocks until exit; only those leaks are suppressed.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=print_suppressions=0:suppressions=$PWD/tests/e2e/lsan.supp \
  run_with_display ctest --test-dir build-asan --output-on-failure -j"$jobs" -LE "windows|web"

stage "fuzz build (clang, libFuzzer, ASan + UBSan + LeakSanitizer)"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVA_FUZZ=ON
cmake --build build-fuzz -j"$jobs"
shopt -s nullglob
# Absolute paths: a target may work in a folder of its own (the texture lookup does), and its
# corpus and any crash input must still land in build-fuzz/.
fuzz_dir=$PWD/build-fuzz
for target in "$fuzz_dir"/fuzz_*; do
  name=${target#"$fuzz_dir"/fuzz_}
  corpus=$fuzz_dir/fuzz-corpus/$name
  mkdir -p "$corpus"
  seeds=()
  [ -d "$fuzz_dir/fuzz-seeds/$name" ] && seeds=("$fuzz_dir/fuzz-seeds/$name")
  echo "-- fuzzing $name for ${fuzz_seconds}s"
  log=$fuzz_dir/fuzz-$name.log
  if ! run_with_display "$target" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=4096 \
       -print_final_stats=1 -artifact_prefix="$fuzz_dir/crash-$name-" "$corpus" "${seeds[@]}" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz target $name found a fault"
    exit 1
  fi
  tail -n 12 "$log"
done

stage "Windows build (mingw-w64; the libraries from Debian's sources, cached)"
tools/build-windows.sh
stage "Windows tests (wine)"
run_with_display ctest --test-dir build --output-on-failure -L windows

stage "web build (emscripten; libopenmpt and GLU from Debian's sources, cached)"
tools/build-web.sh
stage "web tests (headless Chromium)"
run_with_display ctest --test-dir build --output-on-failure -L web
stage "done"
echo "all checks passed"
