#!/usr/bin/env bash
# The hill's benchmark (docs/hill.md): a hill of ROBOTS robots made by
# kelvors-robotgen --hill, filled on SETUP_JOBS threads; then, started again
# on two cores (taskset), one more robot uploaded and the time until its
# battles are fought and the standings rated; the leaderboard and a robot's
# page under 100 concurrent clients (wrk); the server's resident memory.
#
#   tools/hill-bench.sh BUILD_DIR [ROBOTS] [SETUP_JOBS]
#
# KELVORS_HILL_BENCH_REUSE=1 keeps the filled hill of an earlier run (the
# robot that run added is retired first).
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(realpath "${1:?usage: tools/hill-bench.sh BUILD_DIR [ROBOTS] [SETUP_JOBS]}")"
robots="${2:-1000}"
setup="${3:-6}"
work="$build/hill-bench"
reuse="${KELVORS_HILL_BENCH_REUSE:-0}"
[ -d "$work/hill" ] || reuse=0
if [ "$reuse" = 0 ]; then
  rm -rf "$work"
  mkdir -p "$work"
  "$build/game/kelvors-robotgen" --hill 1 "$work/robots" $((robots + 50)) >/dev/null
fi
root=()
[ "$(id -u)" -eq 0 ] && root=(--allow-root)
pid=
start() {
  rm -f "$work/port"
  "$@" "$build/game/kelvors-hill" serve --data "$work/hill" --listen 127.0.0.1:0 --port-file "$work/port" \
    --seed 1 --battles 20 --uploads-per-minute 0 --max-pending 100000000 "${root[@]}" "${options[@]}" \
    >>"$work/hill.log" 2>&1 &
  pid=$!
  for _ in $(seq 600); do [ -f "$work/port" ] && break; sleep 0.1; done
  port=$(cat "$work/port")
}
stop() { kill "$pid"; wait "$pid" || true; }
trap 'kill $pid 2>/dev/null || true' EXIT
pending() { curl -s "http://127.0.0.1:$port/api/status" | sed 's/.*"pending":\([0-9]*\).*/\1/'; }
upload() {
  curl -s -o /dev/null -w '%{http_code}' -X PUT -H 'Content-Type: text/plain' --data-binary "@$1" \
    "http://127.0.0.1:$port/api/robots/$(basename "$1" .txt)"
}

if [ "$reuse" = 0 ]; then
  options=(--jobs "$setup")
  start env
  echo "Filling a hill of $robots robots on $setup threads..."
  t0=$(date +%s.%N)
  for i in $(seq -f '%05g' 1 "$robots"); do
    [ "$(upload "$work/robots/H$i.txt")" = 201 ] || { echo "upload H$i refused"; exit 1; }
  done
  while [ "$(pending)" != 0 ]; do sleep 1; done
  echo "  filled in $(echo "$(date +%s.%N) - $t0" | bc) s: $(curl -s "http://127.0.0.1:$port/api/status")"
  stop
  echo $robots > "$work/last"
fi

options=(--jobs 2)
t0=$(date +%s.%N)
start taskset -c 0,1
echo "Started again on two cores in $(echo "$(date +%s.%N) - $t0" | bc) s"
if [ -f "$work/last-token" ]; then
  curl -s -o /dev/null -X DELETE -H "Authorization: Bearer $(cat "$work/last-token")" \
    "http://127.0.0.1:$port/api/robots/$(printf 'H%05d' "$(cat "$work/last")")"
  while [ "$(pending)" != 0 ]; do sleep 0.1; done
fi
next=$(($(cat "$work/last") + 1))
echo $next > "$work/last"
last=$(printf 'H%05d' "$next")
t0=$(date +%s.%N)
curl -s -X PUT -H 'Content-Type: text/plain' --data-binary "@$work/robots/$last.txt" \
  "http://127.0.0.1:$port/api/robots/$last" | sed 's/.*"token":"\([0-9a-f]*\)".*/\1/' > "$work/last-token"
while [ "$(pending)" != 0 ]; do sleep 0.05; done
curl -s -o /dev/null "http://127.0.0.1:$port/api/robots"
echo "A new robot's $(( $(curl -s "http://127.0.0.1:$port/api/status" | sed 's/.*"robots":\([0-9]*\).*/\1/') * 20 - 20)) battles and the new standings: $(echo "$(date +%s.%N) - $t0" | bc) s"

for path in / /robots/H00500 /api/robots; do
  echo "wrk -t4 -c100 -d10s --latency http://127.0.0.1:$port$path"
  taskset -c 2-5 wrk -t4 -c100 -d10s --latency "http://127.0.0.1:$port$path" | grep -E 'Latency|50%|90%|99%|Requests/sec|Non-2xx'
done
grep -E 'VmHWM|VmRSS' "/proc/$pid/status"
stop
