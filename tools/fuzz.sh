#!/usr/bin/env bash
# Runs the libFuzzer targets of the game's readers and its language.
#
#   tools/fuzz.sh                     lists the targets, one a line
#   tools/fuzz.sh TARGET SECONDS [libFuzzer options...]
#                                     builds what it needs (clang, in
#                                     build/fuzz) and fuzzes TARGET for
#                                     SECONDS
#   tools/fuzz.sh --all SECONDS       every target for SECONDS, as many at a
#                                     time as there are cores (test.sh)
#
# Inputs found go to build/fuzz/corpus/TARGET (never committed); the seeds
# in fuzz/corpus/TARGET are read but not written. A crash, a hang, a leak,
# a failed check or a sanitizer report ends the run with a non-zero exit
# code and leaves the input in build/fuzz/artifacts/TARGET/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/fuzz"
targets=(robot_file robot_source key_script image_set picture_source language replay_file checker)
cores=$(nproc 2>/dev/null || echo 2)

# Longest input worth trying: a picture file is 30,044 bytes.
max_len() {
  case "$1" in
    image_set) echo 32768 ;;
    language | picture_source | checker) echo 8192 ;;
    replay_file) echo 16384 ;;
    *) echo 4096 ;;
  esac
}

build_targets() {
  if [ ! -f "$build/CMakeCache.txt" ]; then
    local launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVORS_FUZZ=ON \
      -DKELVORS_WERROR=ON -DKELVORS_SANITIZE=OFF -DKELVORS_BENCH=OFF "${launcher[@]}" >/dev/null
  fi
  cmake --build "$build" -j"$cores" --target "${@/#/fuzz_}" >/dev/null
}

run_target() {
  local target="$1" seconds="$2"
  shift 2
  local corpus="$build/corpus/$target" artifacts="$build/artifacts/$target"
  mkdir -p "$corpus" "$artifacts"
  # Every input runs in milliseconds; the timeout is long because on a busy
  # shared machine a run can stall for seconds without hanging.
  local options=(-max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 -max_len="$(max_len "$target")"
    -artifact_prefix="$artifacts/" -print_final_stats=1)
  [ -f "$root/fuzz/$target.dict" ] && options+=(-dict="$root/fuzz/$target.dict")
  echo "fuzzing $target for ${seconds}s"
  "$build/fuzz_$target" "${options[@]}" "$@" "$corpus" "$root/fuzz/corpus/$target"
}

if [ $# -eq 0 ]; then
  printf '%s\n' "${targets[@]}"
  exit 0
fi
if [ $# -lt 2 ] || ! [[ "$2" =~ ^[0-9]+$ ]]; then
  echo "usage: tools/fuzz.sh [TARGET SECONDS [libFuzzer options...]] | [--all SECONDS]" >&2
  exit 2
fi
target="$1"
seconds="$2"
shift 2

if [ "$target" = "--all" ]; then
  build_targets "${targets[@]}"
  mkdir -p "$build/logs"
  names=()
  pids=()
  for t in "${targets[@]}"; do
    run_target "$t" "$seconds" "$@" >"$build/logs/$t.log" 2>&1 &
    pids+=($!)
    names+=("$t")
    while [ "$(jobs -rp | wc -l)" -ge "$cores" ]; do sleep 1; done
  done
  failed=()
  for i in "${!pids[@]}"; do
    log="$build/logs/${names[$i]}.log"
    if wait "${pids[$i]}"; then
      echo "fuzz ${names[$i]}: $(grep -m1 -o 'Done [0-9]* runs in [0-9]* second(s)' "$log" || echo done)"
    else
      failed+=("${names[$i]}")
      echo "fuzz ${names[$i]}: FAILED, the end of $log:" >&2
      tail -n 60 "$log" >&2
    fi
  done
  if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz targets that failed: ${failed[*]}" >&2
    exit 1
  fi
  exit 0
fi

known=0
for t in "${targets[@]}"; do [ "$t" = "$target" ] && known=1; done
if [ $known -eq 0 ]; then
  echo "fuzz.sh: no target \"$target\"; the targets are: ${targets[*]}" >&2
  exit 2
fi
build_targets "$target"
run_target "$target" "$seconds" "$@"
