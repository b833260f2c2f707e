#!/usr/bin/env bash
# Ten minutes of random real key presses on the real game: builds the game,
# the demo project and bench/random-keys, then runs it. It starts an X server
# of its own (Xvfb), the game on the demo project with the null sound device
# of tests/, and presses keys on its window through the X server's test
# extension. Standard output gets the game's resident memory every 10 s and
# the summary; the exit status is 1 when the game crashed, logged an
# unexpected error line or grew after its first minute.
#
#   scripts/random-keys.sh [seconds]     (600 when not given)
#
# BUILD_DIR chooses the build directory (build by default). Not part of
# `make test`: it takes its ten minutes of wall-clock time.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build}
ZVZ_CACHE_DIR=${ZVZ_CACHE_DIR:-$HOME/.cache/zevu-vuziduzu-zoz}

if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  bash scripts/setup.sh
  cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_PREFIX_PATH="$ZVZ_CACHE_DIR/raylib-6.0" >/dev/null
fi
cmake --build "$BUILD_DIR" --target random-keys -j"$(nproc)"

export ZVZ_RANDOM_KEYS_SECONDS=${1:-600}
export ALSA_CONFIG_PATH="$PWD/tests/null-alsa.conf"
exec "$BUILD_DIR/bench/random-keys"
