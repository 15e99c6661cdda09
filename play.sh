#!/usr/bin/env bash
# Builds the game in Release and starts it from the folder game/.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
kelvors_ensure_packages
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DKELVORS_WERROR=OFF -DKELVORS_BENCH=OFF \
  -DKELVORS_GAME_DIR="$PWD/game" >/dev/null
cmake --build build/release -j"$jobs" >/dev/null
cd game
exec ./kelvors "$@"
