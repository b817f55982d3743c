#!/usr/bin/env bash
# tools/run-show.sh builds the programs it runs and nothing else, with a display and without.
# It runs in a copy of the script beside stand-ins for cmake, the programs, xvfb-run and the
# headless runner, which note what was asked of them.
set -euo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

mkdir -p "$work/tree/tools" "$work/bin"
cp "$script" "$work/tree/tools/run-show.sh"
cat >"$work/bin/cmake" <<'STUB'
#!/usr/bin/env bash
echo "cmake $*" >>"$CALLS"
if [ "$1" = --build ]; then
  mkdir -p build
  for program in zelvanore zelvanore-record; do
    printf '#!/bin/sh\necho "%s $*" >>"$CALLS"\n' "$program" >"build/$program"
  done
  printf '#!/bin/sh\nmkdir -p "$1"\necho "makedemo $*" >>"$CALLS"\n' >build/makedemo
  chmod +x build/*
fi
STUB
cat >"$work/bin/xvfb-run" <<'STUB'
#!/usr/bin/env bash
while [ "${1#-}" != "$1" ]; do [ "$1" = -s ] && shift; shift; done
exec "$@"
STUB
printf '#!/bin/sh\necho "show-headless.sh $*" >>"$CALLS"\n' >"$work/tree/tools/show-headless.sh"
chmod +x "$work/bin/"* "$work/tree/tools/"*

# Runs the copy; compares the targets of its build with the programs it ran.
check() {
  local name=$1 display=$2 expected=$3
  rm -rf "$work/tree/build"
  export CALLS="$work/calls-$name"
  : >"$CALLS"
  if ! (cd "$work/tree" && PATH="$work/bin:$PATH" DISPLAY="$display" tools/run-show.sh >/dev/null 2>&1); then
    echo "FAIL $name: run-show.sh failed"; sed 's/^/  /' "$CALLS"; failures=$((failures + 1)); return
  fi
  local builds targets
  builds=$(grep -c '^cmake --build' "$CALLS" || true)
  targets=$(sed -n 's/^cmake --build .*--target //p' "$CALLS" | tr ' ' '\n' | sort | tr '\n' ' ')
  if [ "$builds" != 1 ] || [ "$targets" != "$expected" ]; then
    echo "FAIL $name: built targets '$targets', expected '$expected'"; sed 's/^/  /' "$CALLS"
    failures=$((failures + 1))
  else
    echo "ok $name: $targets"
  fi
}

check window ":0" "makedemo zelvanore "
check headless "" "makedemo zelvanore zelvanore-record "
echo "$((2 - failures)) passed, $failures failed"
[ "$failures" = 0 ]
