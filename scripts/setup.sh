#!/usr/bin/env bash
# Prepares a Debian 12 machine to build and test the game: the system packages,
# then raylib 6.0 with GLFW 3.4 built from Debian's source packages into a cache
# prefix outside the repository. A second run finds everything in place and
# returns within seconds.
#
# Environment:
#   ZVZ_CACHE_DIR   where the raylib build is kept (default ~/.cache/zevu-vuziduzu-zoz)
#   ZVZ_DEPS_DIR    a directory holding raylib_6.0+ds.orig.tar.gz and glfw3_3.4.orig.tar.gz,
#                   used when the package archive cannot be reached
set -euo pipefail

cache_dir="${ZVZ_CACHE_DIR:-$HOME/.cache/zevu-vuziduzu-zoz}"
prefix="$cache_dir/raylib-6.0"
raylib_tarball="raylib_6.0+ds.orig.tar.gz"
glfw_tarball="glfw3_3.4.orig.tar.gz"

packages=(
  cmake g++ make ninja-build pkg-config lld ccache
  libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxi-dev
  libgl1-mesa-dev libgl1-mesa-dri libasound2 xvfb xauth x11-utils
  rapidjson-dev libtbb-dev libtsl-ordered-map-dev libfmt-dev libcbor-dev
  libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core libxtst-dev libsimdjson-dev
)

fail() { echo "setup: $*" >&2; exit 1; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "setup: installing ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" >/dev/null ||
    { as_root apt-get update -q >/dev/null && as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" >/dev/null; } ||
    fail "could not install the system packages: ${missing[*]}"
}

# The mirror comes from the machine's own apt sources, so no archive host is
# written into the repository.
debian_mirror() {
  local uri=""
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    uri=$(awk '/^URIs:/ { for (i = 2; i <= NF; i++) if ($i ~ /debian\/?$/) { print $i; exit } }' "$f")
    [ -n "$uri" ] && break
  done
  if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
    uri=$(awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^(https?|file):/ && $i ~ /debian\/?$/) { print $i; exit } }' /etc/apt/sources.list)
  fi
  echo "${uri%/}"
}

# Downloads one source package of one suite without touching the system's apt
# configuration: a private source list and private package lists.
fetch_source() {
  local mirror=$1 suite=$2 package=$3 dest=$4 state
  state=$(mktemp -d)
  mkdir -p "$state/lists/partial"
  echo "deb-src $mirror $suite main" >"$state/sources.list"
  local opts=(-o "Dir::State::Lists=$state/lists" -o "Dir::Etc::sourcelist=$state/sources.list"
              -o "Dir::Etc::sourceparts=/dev/null" -o "APT::Sandbox::User=root")
  local ok=0
  if apt-get "${opts[@]}" -q update >/dev/null 2>&1 &&
     (cd "$dest" && apt-get "${opts[@]}" -q source --download-only "$package" >/dev/null 2>&1); then
    ok=1
  fi
  rm -rf "$state"
  [ $ok -eq 1 ]
}

fetch_sources() {
  local dest=$1 mirror
  mirror=$(debian_mirror)
  if [ -n "$mirror" ] && fetch_source "$mirror" unstable raylib "$dest" && fetch_source "$mirror" trixie glfw3 "$dest" &&
     [ -f "$dest/$raylib_tarball" ] && [ -f "$dest/$glfw_tarball" ]; then
    return 0
  fi
  if [ -n "${ZVZ_DEPS_DIR:-}" ] && [ -f "$ZVZ_DEPS_DIR/$raylib_tarball" ] && [ -f "$ZVZ_DEPS_DIR/$glfw_tarball" ]; then
    echo "setup: package archive out of reach; using the source tarballs in $ZVZ_DEPS_DIR"
    cp "$ZVZ_DEPS_DIR/$raylib_tarball" "$ZVZ_DEPS_DIR/$glfw_tarball" "$dest/"
    if [ -f "$ZVZ_DEPS_DIR/SHA256SUMS" ]; then
      (cd "$dest" && grep -E "($raylib_tarball|$glfw_tarball)" "$ZVZ_DEPS_DIR/SHA256SUMS" | sha256sum -c --quiet -) ||
        fail "the source tarballs in $ZVZ_DEPS_DIR do not match their checksums"
    fi
    return 0
  fi
  fail "cannot get the raylib 6.0 and GLFW 3.4 sources: the package archive is out of reach and ZVZ_DEPS_DIR names no directory holding $raylib_tarball and $glfw_tarball"
}

build_raylib() {
  [ -f "$prefix/lib/cmake/raylib/raylib-config.cmake" ] && return 0
  echo "setup: building raylib 6.0 with GLFW 3.4 into $prefix"
  local work
  work=$(mktemp -d)
  trap 'rm -rf "$work"' RETURN
  fetch_sources "$work"
  mkdir -p "$work/raylib" "$work/glfw"
  tar -xzf "$work/$raylib_tarball" -C "$work/raylib" --strip-components=1
  tar -xzf "$work/$glfw_tarball" -C "$work/glfw" --strip-components=1
  rm -rf "$work/raylib/src/external/glfw"
  cp -r "$work/glfw" "$work/raylib/src/external/glfw"
  cmake -S "$work/raylib" -B "$work/build" -DUSE_EXTERNAL_GLFW=OFF -DGLFW_BUILD_WAYLAND=OFF \
    -DBUILD_EXAMPLES=OFF -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" >"$work/configure.log" 2>&1 ||
    { tail -20 "$work/configure.log" >&2; fail "raylib configuration failed"; }
  cmake --build "$work/build" -j"$(nproc)" >"$work/build.log" 2>&1 ||
    { tail -20 "$work/build.log" >&2; fail "raylib build failed"; }
  cmake --install "$work/build" >/dev/null || fail "raylib install failed"
}

install_packages
build_raylib

