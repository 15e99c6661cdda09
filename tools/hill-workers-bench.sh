#!/usr/bin/env bash
# The battle workers' benchmark (docs/hill.md): a throwaway PostgreSQL
# (pg_virtualenv), a hill of ROBOTS robots made by kelvors-robotgen --hill
# whose battles are left to workers; the battles a second with 1, 2 and 4
# workers of one thread each, then the cost of a claim: one battle a batch
# against 200, and the CPU PostgreSQL itself spent a batch.
#
#   tools/hill-workers-bench.sh BUILD_DIR [ROBOTS] [BATTLES]
#
# KELVORS_BENCH_ROBOTS=FOLDER takes the robot sources there (data/robots,
# say) instead of generated ones; ROBOTS is then their number.
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(realpath "${1:?usage: tools/hill-workers-bench.sh BUILD_DIR [ROBOTS] [BATTLES]}")"
robots="${2:-100}"
battles="${3:-10}"
if [ -z "${KELVORS_BENCH_IN_CLUSTER:-}" ]; then
  exec pg_virtualenv env KELVORS_BENCH_IN_CLUSTER=1 "$0" "$build" "$robots" "$battles"
fi
work="$build/hill-workers-bench"
rm -rf "$work"
mkdir -p "$work"
if [ -n "${KELVORS_BENCH_ROBOTS:-}" ]; then
  mkdir -p "$work/robots"
  cp "$KELVORS_BENCH_ROBOTS"/*.txt "$work/robots/"
  robots=$(ls "$work/robots" | wc -l)
else
  "$build/game/kelvors-robotgen" --hill 7 "$work/robots" "$robots" >/dev/null
fi
root=()
[ "$(id -u)" -eq 0 ] && root=(--allow-root)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done' EXIT
# CPU seconds of PostgreSQL's processes, of a process.
ticks=$(getconf CLK_TCK)
pgcpu() {
  for p in $(pgrep -u postgres); do cat "/proc/$p/stat" 2>/dev/null; done |
    awk -v t="$ticks" '{s += $14 + $15} END {printf "%.2f", s / t}'
}
cpu() { awk -v t="$ticks" '{printf "%.2f", ($14 + $15) / t}' "/proc/$1/stat"; }

# bench NAME WORKERS BATCH [BATTLES]: seconds until every battle is fought.
bench() {
  local name=$1 workers=$2 batch=$3 per=${4:-$battles}
  # A database of its own: the connection's other parts come from
  # pg_virtualenv's PGHOST, PGPORT, PGUSER and PGPASSWORD.
  psql -q -c "SET client_min_messages = warning" -c "DROP DATABASE IF EXISTS $name" -c "CREATE DATABASE $name" postgres
  local uri="postgresql:///$name"
  rm -f "$work/port"
  "$build/game/kelvors-hill" serve --db "$uri" --verify "${KELVORS_BENCH_VERIFY:-2}" --workers --batch "$batch" --listen 127.0.0.1:0 \
    --port-file "$work/port" --seed 1 --battles "$per" --jobs 1 --uploads-per-minute 0 --bootstrap 0 \
    --max-pending 1000000000 "${root[@]}" >>"$work/$name.log" 2>&1 &
  local server=$!
  pids+=("$server")
  for _ in $(seq 600); do [ -f "$work/port" ] && break; sleep 0.1; done
  local port
  port=$(cat "$work/port")
  for f in "$work"/robots/*.txt; do
    curl -s -o /dev/null -X PUT -H 'Content-Type: text/plain' --data-binary "@$f" \
      "http://127.0.0.1:$port/api/robots/$(basename "$f" .txt)"
  done
  local t0 c0 w=()
  t0=$(date +%s.%N)
  for i in $(seq "$workers"); do
    "$build/game/kelvors-hill" work --db "$uri" --jobs 1 --name "w$i" >>"$work/$name.log" 2>&1 &
    w+=($!)
    pids+=($!)
  done
  c0=$(pgcpu)
  local s0
  s0=$(cpu "$server")
  # /api/robots rather than /api/status, which counts the battles table.
  while curl -s "http://127.0.0.1:$port/api/robots" | grep -qv "\"pending\":0"; do sleep 0.1; done
  local t1 c1
  t1=$(date +%s.%N)
  c1=$(pgcpu)
  local s1
  s1=$(cpu "$server")
  kill "${w[@]}" "$server"
  wait "${w[@]}" "$server" 2>/dev/null || true
  local fought=$((robots * (robots - 1) / 2 * per))
  local batches
  batches=$(psql -tA -c "SELECT COUNT(*) FROM batches" "$name")
  local turns
  turns=$(psql -tA -c "SELECT ROUND(AVG(turns)) FROM battles" "$name")
  local size
  size=$(psql -tA -c "SELECT pg_total_relation_size('battles') / COUNT(*) FROM battles" "$name")
  echo "$name: $workers workers, $fought battles in $batches batches (on average $turns turns, $size bytes stored a battle): $(echo "$t1 - $t0" | bc) s," \
    "$(echo "$fought / ($t1 - $t0)" | bc) battles/s; CPU: PostgreSQL $(echo "$c1 - $c0" | bc) s," \
    "the hill $(echo "$s1 - $s0" | bc) s"
}

echo "$(nproc) cores; $robots robots, $battles battles a pair"
bench one 1 200
bench two 2 200
bench four 4 200
bench eight 8 200
bench eight_big_batches 8 1000
# A claim's cost: the same battles one a batch and 200 a batch.
bench single_battles 1 1 1
bench big_batches 1 200 1
# How many claims a second the hill and PostgreSQL serve: one battle a
# batch, more and more workers, until claims no longer come faster.
for n in 2 4 8; do bench "claims_$n" "$n" 1 1; done
