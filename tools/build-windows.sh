#!/usr/bin/env bash
# Cross-builds the disk for 64-bit Windows on Debian 12 (as root) and packs
# build-windows/zelvanore-win64.zip. The libraries (SDL2, SDL2_image, libpng, libopenmpt, GLU) are
# built from Debian's sources once into a cache outside the clone, keyed by their versions; zlib comes
# from Debian's mingw-w64 package. Everything is linked statically: an .exe that lacks a DLL fails
# without a word under wine and on a bare Windows.
#
#   ZELVA_WINDOWS_CACHE  where the built libraries are kept (default /var/cache/zelvanore/windows-deps)
#   ZELVA_WINDOWS_ONLY_DEPS=1  stop once the libraries are there
set -euo pipefail
. "$(dirname "$0")/lib/debian-sources.sh"
begin_build "$@"
host=x86_64-w64-mingw32
cache_root=${ZELVA_WINDOWS_CACHE:-/var/cache/zelvanore/windows-deps}
out=$top/build-windows

log() { echo "== build-windows: $*"; }


install_windows_packages() {
  install_packages g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools wine64 \
                   libz-mingw-w64-dev zip unzip dpkg-dev pkg-config cmake make xz-utils
}

cross_env() {
  export CC=$host-gcc-posix CXX=$host-g++-posix AR=$host-ar RANLIB=$host-ranlib STRIP=$host-strip
  export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig:/usr/$host/lib/pkgconfig PKG_CONFIG_PATH=
  export CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib"
  export CFLAGS=-O2 CXXFLAGS=-O2
}

build_libpng() {
  fetch_source libpng1.6 "$work/libpng"
  autotools_build libpng
  keep_license libpng "$work/libpng/src/LICENSE"
}

build_sdl2() {
  fetch_source libsdl2 "$work/sdl2"
  autotools_build sdl2
  keep_license SDL2 "$work/sdl2/src/LICENSE.txt"
}

build_sdl2_image() {
  fetch_source libsdl2-image "$work/sdl2-image"
  # Debian's tarball has no configure script: CMake. PNG through libpng as on Linux, BMP and TGA
  # built in; no other decoders and nothing vendored.
  ( cross_env &&
    cmake -S "$work/sdl2-image/src" -B "$work/sdl2-image/build" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64.cmake" \
      -DZELVA_WINDOWS_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix" \
      -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF \
      -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_BACKEND_WIC=OFF \
      -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_BMP=ON -DSDL2IMAGE_TGA=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF \
      -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
      -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include \
      >"$work/sdl2-image.log" 2>&1 &&
    cmake --build "$work/sdl2-image/build" -j"$jobs" >>"$work/sdl2-image.log" 2>&1 &&
    cmake --install "$work/sdl2-image/build" >>"$work/sdl2-image.log" 2>&1 ) \
    || { tail -n 40 "$work/sdl2-image.log"; exit 1; }
  keep_license SDL2_image "$work/sdl2-image/src/LICENSE.txt"
}

# GLU fitted by platform/glu_windows.h. Linked statically: its header must not declare the functions
# as imported from a DLL, which it does wherever the C runtime is a DLL (_DLL, always so with mingw-w64).
build_libglu() {
  build_glu_with_fit "$top/platform/glu_windows.h" -lopengl32
  sed -i 's/defined(_DLL)/defined(GLU_FROM_A_DLL)/' "$prefix/include/GL/glu.h"
}

# zlib, and the C++ runtime, libgcc and winpthreads of the compiler, are linked in too.
keep_compiler_licenses() {
  keep_license zlib /usr/share/doc/libz-mingw-w64-dev/copyright
  keep_license mingw-w64 /usr/share/doc/mingw-w64-common/copyright
  keep_license gcc-runtime /usr/share/doc/gcc-mingw-w64-base/copyright
}

build_dependencies() {
  prepare_private_apt
  local v_sdl v_img v_png v_mpt v_glu v_fit v_zlib v_gcc
  v_sdl=$(source_version libsdl2); v_img=$(source_version libsdl2-image)
  v_png=$(source_version libpng1.6); v_mpt=$(source_version libopenmpt); v_glu=$(source_version libglu)
  v_fit=$(file_version "$top/platform/glu_windows.h")
  v_zlib=$(dpkg-query -W -f='${Version}' libz-mingw-w64-dev)
  v_gcc=$($host-gcc-posix -dumpfullversion)
  for v in "$v_sdl" "$v_img" "$v_png" "$v_mpt" "$v_glu"; do
    [ -n "$v" ] || { echo "build-windows: the source archive gave no version (network?)" >&2; exit 1; }
  done
  key="sdl2-$v_sdl.img-$v_img.png-$v_png.openmpt-$v_mpt.glu-$v_glu-$v_fit.zlib-$v_zlib.gcc-$v_gcc"
  build_libraries_once "$key" libpng sdl2 sdl2_image libglu libopenmpt || return 0
  keep_compiler_licenses
  finish_libraries
}

build_project() {
  build_project_into "$out" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64.cmake" -DZELVA_WINDOWS_PREFIX="$prefix"
}

# The zip: the programs, the demo content beside the show, README.txt with CRLF line ends, licenses.
pack_zip() {
  local stage=$out/zelvanore-win64
  rm -rf "$stage" "$out/zelvanore-win64.zip"
  mkdir -p "$stage/licenses"
  local exe
  for exe in zelvanore zelvanore-record zofcam makedemo lwinfo lwosample zelvanore-pack; do
    [ -f "$out/$exe.exe" ] && cp "$out/$exe.exe" "$stage/"
  done
  "$host-strip" "$stage"/*.exe
  # The demo content is the Linux makedemo's: the Windows one writes the same bytes (tested).
  "$top/build-windows-tools/makedemo" "$stage" >/dev/null
  sed 's/$/\r/' "$top/packaging/windows/README.txt" >"$stage/README.txt"
  cp "$prefix"/licenses/*.txt "$stage/licenses/"
  (cd "$out" && zip -qr9 zelvanore-win64.zip zelvanore-win64)
  log "zip: $(du -k "$out/zelvanore-win64.zip" | cut -f1) KiB"
}

# The player zelvanore-pack packs a maker's disk with: the show, the pack program for its check,
# the licenses.
keep_player() {
  local player=$out/player
  rm -rf "$player"
  mkdir -p "$player/licenses"
  cp "$out/zelvanore.exe" "$out/zelvanore-pack.exe" "$player/"
  "$host-strip" "$player"/*.exe
  cp "$prefix"/licenses/*.txt "$player/licenses/"
}

install_windows_packages
mkdir -p "$cache_root"
build_dependencies
[ "${ZELVA_WINDOWS_ONLY_DEPS:-0}" = 1 ] && exit 0
build_project
build_desktop_makedemo "$top/build-windows-tools"
pack_zip
keep_player
