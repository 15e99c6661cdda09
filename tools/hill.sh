#!/usr/bin/env bash
# Builds the programs in Release and starts Kelvors Hill, the ladder server,
# on 127.0.0.1:8080 with its data in ./hill; the options are kelvors-hill
# serve's (see docs/hill.md).
#
#   tools/hill.sh [--listen ADDR:PORT] [--data DIR] [--allow-root] ...
set -euo pipefail
here="$PWD"
cd "$(dirname "$0")/.."
source tools/deps.sh
kelvors_ensure_packages
jobs=${KELVORS_JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DKELVORS_WERROR=OFF -DKELVORS_BENCH=OFF \
  -DKELVORS_GAME_DIR="$PWD/game" >/dev/null
cmake --build build/release -j"$jobs" --target kelvors-hill kelvors-robot >/dev/null
game="$PWD/game"
cd "$here"
exec "$game/kelvors-hill" serve "$@"
