#!/bin/bash
# The arena's outputs that must not change when the battles get faster:
# --json and --log of the benchmark run, of 30 battles of each of six groups
# of generated robots, and of a small league. Prints one md5 a file; run it
# on two builds and compare the lists.
#
#   bench/outputs.sh BUILD_DIR OUT_DIR > sums.txt
set -euo pipefail
build=$(cd "$1" && pwd)
out=$2
arena=$build/game/kelvors-arena
robotgen=$build/game/kelvors-robotgen
here=$(cd "$(dirname "$0")" && pwd)
R=$here/arena/robots
mkdir -p "$out"
cd "$out"
"$arena" --battles 20 --seed 7 --jobs 1 --json \
  "$R/hunter.txt" "$R/scout.txt" "$R/counter.txt" "$R/sprayer.txt" "$R/turret.txt" >bench.json
"$arena" --battles 20 --seed 7 --jobs 1 --json --log bench.jsonl \
  "$R/hunter.txt" "$R/scout.txt" "$R/counter.txt" "$R/sprayer.txt" "$R/turret.txt" >bench-log.json
"$arena" --battles 20 --seed 7 --log bench-jobs.jsonl \
  "$R/hunter.txt" "$R/scout.txt" "$R/counter.txt" "$R/sprayer.txt" "$R/turret.txt" >bench-table.txt
for g in 1 2 3 4 5 6; do
  rm -rf "gen$g"
  "$robotgen" "$g" "gen$g" 5 >/dev/null
  # Without a log the arena watches only the outcome and runs the lean path.
  "$arena" --battles 30 --seed "$g" --json gen$g/*.txt >"gen$g.json"
  "$arena" --battles 30 --seed "$g" --json --log "gen$g.jsonl" gen$g/*.txt >"gen$g-log.json"
done
"$arena" --league --seed 7 --battles 4 --bootstrap 20 --json "$R" gen? >league.json
md5sum bench.json bench-log.json bench.jsonl bench-jobs.jsonl bench-table.txt gen?.json gen?-log.json gen?.jsonl league.json
