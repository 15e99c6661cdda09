#!/usr/bin/env bash
# Soaks the arena: ROSTERS rosters of five random robots (kelvors-robotgen,
# seeds FIRST_SEED, FIRST_SEED+1, ...), each fighting BATTLES battles of at
# most TURNS turns in kelvors-arena, in the sanitizer build of test.sh
# (build/test). Any crash or sanitizer report stops the soak with the seed
# that made it.
#
#   tools/soak.sh [ROSTERS [BATTLES [FIRST_SEED [TURNS]]]]   default 100 100 1 1000
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
rosters="${1:-100}"
battles="${2:-100}"
first="${3:-1}"
turns="${4:-1000}"
for n in "$rosters" "$battles" "$first" "$turns"; do
  [[ "$n" =~ ^[0-9]+$ ]] || { echo "usage: tools/soak.sh [ROSTERS [BATTLES [FIRST_SEED [TURNS]]]]" >&2; exit 2; }
done
build="$root/build/test"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DKELVORS_WERROR=ON -DKELVORS_SANITIZE=ON >/dev/null
fi
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target kelvors-arena kelvors-robotgen >/dev/null
game="$build/game"
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
total=0
won=0
for ((seed = first; seed < first + rosters; ++seed)); do
  rm -f "$work"/*.txt
  "$game/kelvors-robotgen" "$seed" "$work" >/dev/null
  if ! "$game/kelvors-arena" --battles "$battles" --seed "$seed" --max-turns "$turns" --json "$work"/*.txt >"$work/result.json" 2>"$work/errors"; then
    echo "soak: roster $seed failed; its robots are kept in $work.failed" >&2
    cat "$work/errors" >&2
    cp -r "$work" "$work.failed"
    exit 1
  fi
  if [ -s "$work/errors" ]; then
    echo "soak: roster $seed wrote to standard error:" >&2
    cat "$work/errors" >&2
    cp -r "$work" "$work.failed"
    exit 1
  fi
  total=$((total + battles))
  won=$((won + $(grep -o '"wins":[0-9]*' "$work/result.json" | cut -d: -f2 | paste -sd+ | bc)))
done
echo "soak: $total battles of at most $turns turns, $rosters random rosters (seeds $first..$((first + rosters - 1))), ran clean; $won of them ended with a winner"
