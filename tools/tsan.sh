#!/usr/bin/env bash
# The threaded parts under ThreadSanitizer, in a build folder of their own
# (build/tsan): the worker pool, the arena, the league and its ratings' fit
# and bootstrap. Builds only the match library's tests and kelvors-arena,
# runs the tests that spread work over threads, then the arena and a league
# on eight threads. Any report fails the step.
#
#   tools/tsan.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/tsan"
jobs="${KELVORS_TSAN_JOBS:-$(nproc 2>/dev/null || echo 2)}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVORS_TSAN=ON -DKELVORS_BENCH=OFF \
  -DKELVORS_WERROR=ON >/dev/null
cmake --build "$build" -j"$jobs" --target test_match kelvors-arena >/dev/null
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"

# The suites whose tests run threads; a threaded part's tests join here by
# their suite's name.
threaded='^(Arena|League|LeagueShards|Ratings|RatingsFit|WorkerPool)\.'
ctest --test-dir "$build" --output-on-failure -j"$jobs" -R "$threaded"

# The programs as a player runs them: battles with a log and a replay
# written as they end, and a league with its groups and report.
out="$build/test-out/tsan"
rm -rf "$out"
mkdir -p "$out"
robots="$root/data/robots"
arena="$build/game/kelvors-arena"
"$arena" --battles 40 --jobs 8 --seed 7 --max-turns 2000 --log "$out/arena.jsonl" --record "$out/arena.rpl" \
  "$robots/hunter.txt" "$robots/dodger.txt" "$robots/rammer.txt" "$robots/sniper.txt" "$robots/castor.txt" \
  >"$out/arena.txt"
"$arena" --league --battles 10 --groups 10 --jobs 8 --seed 7 --bootstrap 50 --html "$out/league.html" "$robots" \
  >"$out/league.txt"
echo "tsan: threaded tests, arena and league on 8 threads: no reports"
