#!/usr/bin/env bash
# Builds the disk for the web browser on Debian 12 (as root) with Debian's emscripten: writes
# build-web/ (index.html and what it loads, the demo packed by zelvanore-pack as the disk the page
# loads) and
# build-web/zelvanore-web.zip. libopenmpt and GLU are built from Debian's sources once into a cache
# outside the clone, keyed by their versions and emscripten's; SDL 1.2 and the GL calls come from
# emscripten itself. Also installs Chromium and, with npm, the browser tests' driver.
#
#   ZELVA_WEB_CACHE      where the built libraries are kept (default /var/cache/zelvanore/web-deps)
#   ZELVA_WEB_NODE       where the tests' node modules are installed (default /var/cache/zelvanore/web-node)
#   ZELVA_WEB_ONLY_DEPS=1  stop once the libraries are there
set -euo pipefail
. "$(dirname "$0")/lib/debian-sources.sh"
begin_build "$@"
host=wasm32
cache_root=${ZELVA_WEB_CACHE:-/var/cache/zelvanore/web-deps}
node_root=${ZELVA_WEB_NODE:-/var/cache/zelvanore/web-node}
out=$top/build-web

log() { echo "== build-web: $*"; }

# Debian's emscripten finds its JavaScript parser only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs
configure_wrapper=(emconfigure)
cmake_wrapper=(emcmake)

install_web_packages() {
  install_packages emscripten chromium libstb-dev dpkg-dev cmake make xz-utils zip
  # A machine may carry its own node and npm, which Debian's npm package conflicts with.
  command -v npm >/dev/null || install_packages nodejs npm
}

cross_env() {
  export CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib"
  export CFLAGS=-O2 CXXFLAGS="-O2 -fexceptions"
}

# GLU fitted to WebGL by platform/webgl/glu.h: the same mipmaps from the same images as on Linux, and
# the tessellator of the LightWave mode.
build_libglu() {
  build_glu_with_fit "$top/platform/webgl/glu.h" " "
}

build_dependencies() {
  prepare_private_apt
  local v_mpt v_glu v_emcc v_fit
  v_mpt=$(source_version libopenmpt); v_glu=$(source_version libglu)
  v_emcc=$(dpkg-query -W -f='${Version}' emscripten)
  v_fit=$(file_version "$top/platform/webgl/glu.h")
  for v in "$v_mpt" "$v_glu"; do
    [ -n "$v" ] || { echo "build-web: the source archive gave no version (network?)" >&2; exit 1; }
  done
  key="openmpt-$v_mpt.glu-$v_glu-$v_fit.emscripten-$v_emcc"
  build_libraries_once "$key" libglu libopenmpt || return 0
  keep_license stb /usr/share/doc/libstb-dev/copyright
  finish_libraries
}

build_project() {
  build_project_into "$out/cmake" -DZELVA_WEB_PREFIX="$prefix" -- zelvanore
}

# A show folder packed for the page as a maker packs it: NAME.disk, which the page fetches and
# writes into its file system before the show starts (index.html?disk=NAME; the demo is "zelvanore").
pack_disk() {
  "$top/build-web-tools/zelvanore-pack" disk "$2" "$out/$1.disk" --force >/dev/null
}

# The page: the show, the demo disk, and for the tests a disk whose configuration lacks its
# opening tag (the design's error box) and a file that is no disk.
pack_page() {
  local content=$out/content
  rm -rf "$content" "$out"/*.data "$out"/*-data.js
  cp "$out/cmake/zelvanore.html" "$out/index.html"
  cp "$out/cmake/zelvanore.js" "$out/cmake/zelvanore.wasm" "$out/"
  "$top/build-web-tools/makedemo" "$content/demo" >/dev/null
  pack_disk zelvanore "$content/demo"
  mkdir -p "$content/box-test/IMAGES"
  printf 'no opening tag here\n' >"$content/box-test/IMAGES/config-zelvanore.txt"
  pack_disk box-test "$content/box-test"
  printf 'ZELVADSK but nothing after\n' >"$out/broken-test.disk"
  rm -rf "$content"
  mkdir -p "$out/licenses"
  cp "$prefix"/licenses/*.txt "$out/licenses/"
}

pack_zip() {
  local stage=$out/zelvanore-web
  rm -rf "$stage" "$out/zelvanore-web.zip"
  mkdir -p "$stage"
  cp -r "$out/index.html" "$out/zelvanore.js" "$out/zelvanore.wasm" "$out/zelvanore.disk" "$out/licenses" "$stage/"
  cp "$top/packaging/web/README.txt" "$stage/"
  (cd "$out" && zip -qr9 zelvanore-web.zip zelvanore-web)
  rm -rf "$stage"
  log "zip: $(du -k "$out/zelvanore-web.zip" | cut -f1) KiB (wasm $(du -k "$out/zelvanore.wasm" | cut -f1) KiB," \
      "disk $(du -k "$out/zelvanore.disk" | cut -f1) KiB)"
}

# The browser tests' driver (puppeteer-core, as tests/web/package-lock.json pins it), outside the clone.
install_test_driver() {
  mkdir -p "$node_root"
  if ! cmp -s "$top/tests/web/package-lock.json" "$node_root/package-lock.json"; then
    cp "$top/tests/web/package.json" "$top/tests/web/package-lock.json" "$node_root/"
    (cd "$node_root" && npm ci --no-audit --no-fund >/dev/null)
  fi
  log "test driver in $node_root/node_modules"
}

install_web_packages
mkdir -p "$cache_root"
build_dependencies
[ "${ZELVA_WEB_ONLY_DEPS:-0}" = 1 ] && exit 0
build_project
build_desktop_makedemo "$top/build-web-tools"
cmake --build "$top/build-web-tools" -j"$jobs" --target zelvanore-pack >/dev/null
pack_page
pack_zip
install_test_driver
