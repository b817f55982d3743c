# Shared by the cross-builds (build-windows.sh, build-web.sh): Debian packages installed on demand,
# Debian's source packages fetched through a private apt setup, and autotools builds of them.
# The caller sets cache_root and defines log.
configure_wrapper=()

# The build scripts take no arguments: --help prints the script's head comment (its usage), anything
# else is an error (status 2).
answer_arguments() {
  local usage
  usage=$(sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//')
  case "${1:-}" in
    "") ;;
    -h|--help) echo "$usage"; exit 0 ;;
    *) echo "$(basename "$0"): unknown argument $1" >&2; echo "$usage" >&2; exit 2 ;;
  esac
}

# A build script's start: answers --help (and refuses other arguments), goes to the top of the
# repository and sets top (its path) and jobs (the processors to build with).
begin_build() {
  answer_arguments "$@"
  cd "$(dirname "$0")/.."
  top=$PWD
  jobs=$(nproc)
}

# Installs those of the packages given that are missing.
install_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

# apt with a private source list and private lists, so that the machine's own apt setup is untouched.
apt_private() {
  local apt_private_dir=$cache_root/apt
  apt-get -o Dir::Etc::SourceParts="$apt_private_dir/sources.list.d" -o Dir::Etc::SourceList=/dev/null \
          -o Dir::State::Lists="$apt_private_dir/lists" -o Dir::Cache="$apt_private_dir/cache" "$@"
}

prepare_private_apt() {
  local apt_private_dir=$cache_root/apt
  mkdir -p "$apt_private_dir/sources.list.d" "$apt_private_dir/lists/partial" "$apt_private_dir/cache/archives/partial"
  # The suite and mirror of the machine's own Debian, as source lines.
  local mirror suite
  mirror=$( { sed -n 's/^URIs:[[:space:]]*//p' /etc/apt/sources.list.d/*.sources
               sed -n 's/^deb[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\?\([^[:space:]]*\).*/\2/p' /etc/apt/sources.list
             } 2>/dev/null | tr ' ' '\n' | grep -E '^https?://' | grep -v security | head -n1 || true)
  suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  cat >"$apt_private_dir/sources.list.d/zelvanore-src.sources" <<EOF
Types: deb-src
URIs: ${mirror:-http://deb.debian.org/debian}
Suites: $suite
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  apt_private update >/dev/null
}

# The source version apt offers for a source package (e.g. 2.26.5+dfsg-1).
source_version() {
  apt_private source --print-uris "$1" 2>/dev/null | awk -v p="$1" '
    $2 ~ /\.dsc$/ { v = $2; sub("^" p "_", "", v); sub(/\.dsc$/, "", v); print v; exit }' || true
}

# Downloads a source package into $2 and unpacks it with Debian's patches. libpng's .dsc has been
# seen missing from the archive while its orig tarball is there: then the orig tarball alone is used.
fetch_source() {
  local package=$1 dir=$2
  mkdir -p "$dir"
  ( cd "$dir"
    apt_private source --download-only "$package" >/dev/null 2>&1 || true
    local dsc
    dsc=$(ls ./*.dsc 2>/dev/null | head -n1 || true)
    if [ -n "$dsc" ] && dpkg-source --no-check -x "$dsc" src >/dev/null 2>&1; then
      return 0
    fi
    if ! ls ./*.orig.tar.* >/dev/null 2>&1; then
      local uri
      uri=$(apt_private source --print-uris "$package" 2>/dev/null | awk "/orig\.tar/ { gsub(/'/, \"\", \$1); print \$1; exit }")
      [ -n "$uri" ] || { echo "no source for $package" >&2; exit 1; }
      (command -v curl >/dev/null && curl -fsSLO "$uri") || wget -q "$uri"
    fi
    rm -rf src && mkdir src && tar -xf ./*.orig.tar.* -C src --strip-components=1 )
}

# Configures (with the options and VAR=value settings given), builds and installs the autotools
# source in $work/NAME/src, static, into the prefix; its output goes to $work/NAME.log. The caller
# defines cross_env (the compilers' environment) and sets host, prefix, work and jobs; configure
# runs under the words of configure_wrapper (e.g. emconfigure), if any.
autotools_build() {
  local name=$1
  shift
  ( cd "$work/$name/src" && cross_env &&
    "${configure_wrapper[@]}" ./configure --host=$host --prefix="$prefix" --disable-shared --enable-static "$@" >"$work/$name.log" 2>&1 &&
    make -j"$jobs" >>"$work/$name.log" 2>&1 && make install >>"$work/$name.log" 2>&1 ) \
    || { tail -n 40 "$work/$name.log"; exit 1; }
}

# Builds each library named (by its function build_NAME) once into $cache_root/KEY, the prefix of
# them all; a build cut short starts again at the library it was building. Sets prefix and work;
# returns false when the libraries were all there already. The caller then ends with finish_libraries.
build_libraries_once() {
  local key=$1
  shift
  prefix=$cache_root/$key
  work=$cache_root/work-$key
  # Builds of the same libraries at the same time (two clones) wait for each other: the first builds,
  # the second finds them complete.
  mkdir -p "$cache_root"
  exec 9>"$cache_root/.lock-$key"
  flock 9
  if [ -f "$prefix/.complete" ]; then
    log "libraries cached in $prefix"
    return 1
  fi
  log "building the libraries into $prefix"
  mkdir -p "$work" "$prefix"
  local library t0
  for library in "$@"; do
    [ -f "$prefix/.$library.built" ] && continue
    t0=$SECONDS
    "build_$library"
    touch "$prefix/.$library.built"
    log "$library: $((SECONDS - t0)) s"
  done
}

finish_libraries() {
  rm -rf "$work"
  touch "$prefix/.complete"
}

# libopenmpt for the show alone: no player, no codec libraries.
build_libopenmpt() {
  fetch_source libopenmpt "$work/libopenmpt"
  autotools_build libopenmpt \
    --disable-openmpt123 --disable-examples --disable-tests --disable-doxygen-doc \
    --without-zlib --without-mpg123 --without-ogg --without-vorbis --without-vorbisfile \
    --without-pulseaudio --without-portaudio --without-portaudiocpp --without-sndfile --without-flac
  keep_license libopenmpt "$work/libopenmpt/src/LICENSE"
}

# GLU as on Linux (the system's own builds other mipmaps, and the show's distant textures would
# differ), its GL calls fitted to the system by the header given, which goes into each of its C files;
# GL_LIBS as given. Its license stands at the head of each source file.
build_glu_with_fit() {
  local fit=$1 gl_libs=$2
  fetch_source libglu "$work/libglu"
  autotools_build libglu GL_CFLAGS=" " GL_LIBS="$gl_libs" CFLAGS="-O2 -include $fit"
  sed -n '1,/\*\//p' "$work/libglu/src/src/libutil/mipmap.c" >"$work/libglu/LICENSE"
  keep_license GLU "$work/libglu/LICENSE"
}

# The short hash of a file that a library is built with, for its cache key: a change to it is a new build.
file_version() {
  sha1sum "$1" | cut -c1-10
}

# Configures the project afresh into the folder given and builds it (the targets given after "--",
# or all), its configure log in that folder; cmake runs under the words of cmake_wrapper (e.g.
# emcmake), if any. Configured afresh: the libraries' places are cached by CMake and change with
# their versions.
cmake_wrapper=()
build_project_into() {
  local dir=$1 t0=$SECONDS settings=() targets=() target
  shift
  while [ $# -gt 0 ] && [ "$1" != -- ]; do settings+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  for target in "$@"; do targets+=(--target "$target"); done
  rm -f "$dir/CMakeCache.txt"
  mkdir -p "$dir"
  "${cmake_wrapper[@]}" cmake -S "$top" -B "$dir" -DCMAKE_BUILD_TYPE=Release "${settings[@]}" \
    >"$dir/cmake-configure.log" 2>&1 || { tail -n 40 "$dir/cmake-configure.log"; exit 1; }
  cmake --build "$dir" -j"$jobs" "${targets[@]}"
  log "project: $((SECONDS - t0)) s"
}

# License texts of everything linked into the programs, kept with the libraries as each is built.
keep_license() {
  mkdir -p "$prefix/licenses"
  cp "$2" "$prefix/licenses/$1.txt"
}

# A Linux makedemo, built alone (no tests) into the folder given: the cross-builds pack the demo
# content it writes (the other systems' makedemo writes the same bytes).
build_desktop_makedemo() {
  cmake -S "$top" -B "$1" -DCMAKE_BUILD_TYPE=Release -DZELVA_PROGRAMS_ONLY=ON >/dev/null
  cmake --build "$1" -j"$jobs" --target makedemo >/dev/null
}
