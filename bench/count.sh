#!/bin/bash
# Instructions of the benchmark run under callgrind: the whole process and
# the battles (runSeededBattle, inclusive), and per executed robot line.
#   bench/count.sh BUILD_DIR [JOBS]
set -euo pipefail
build=$(cd "$1" && pwd)
jobs=${2:-1}
here=$(cd "$(dirname "$0")" && pwd)
R=$here/arena/robots
robots=("$R/hunter.txt" "$R/scout.txt" "$R/counter.txt" "$R/sprayer.txt" "$R/turret.txt")
out=$(mktemp -d)
"$build/game/kelvors-arena" --battles 20 --seed 7 --jobs 1 --log "$out/lines.jsonl" "${robots[@]}" >/dev/null
lines=$(grep -c '"event":"line"' "$out/lines.jsonl")
valgrind --tool=callgrind --callgrind-out-file="$out/cg" "$build/game/kelvors-arena" --battles 20 --seed 7 \
  --jobs "$jobs" "${robots[@]}" >/dev/null 2>"$out/err"
total=$(grep -o 'refs: *[0-9,]*' "$out/err" | tr -dc 0-9)
battles=$(callgrind_annotate --inclusive=yes "$out/cg" 2>/dev/null | grep 'runSeededBattle' | head -1 | awk '{print $1}' | tr -dc 0-9)
echo "lines $lines total $total ($((total / lines)) a line) battles $battles ($((battles / lines)) a line)"
rm -rf "$out"
