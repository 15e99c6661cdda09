#!/usr/bin/env bash
# Builds with warnings as errors, AddressSanitizer and UBSan, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
kelvors_ensure_packages groff-base man-db "${KELVORS_FUZZ_PACKAGES[@]}" "${KELVORS_POSTGRES_PACKAGES[@]}"
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DKELVORS_WERROR=ON -DKELVORS_SANITIZE=ON >/dev/null
cmake --build build/test -j"$jobs"
export ASAN_OPTIONS=abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/test --output-on-failure -j"$jobs"
# The threaded parts (the worker pool, the arena, the league, the ratings) under
# ThreadSanitizer, in build/tsan.
KELVORS_TSAN_JOBS="$jobs" tools/tsan.sh
# The browser version, built with this build's font, picture and robot
# generators, played in headless Chromium.
KELVORS_WERROR=ON tools/web-test/run.sh build/test
# The hill's pages in headless Chromium: the leaderboard, a robot, a battle,
# the form (tools/hill-test; docs/hill.md).
tools/hill-test/run.sh build/test
# The Debian package from a Release build, unpacked and run.
tools/deb.sh
# Every fuzz target for a short while on its seeds and what earlier runs
# found, so that a reader or the language crashing on a known input fails
# here.
tools/fuzz.sh --all 20
# A short round of the monkey: random key scripts through the whole game in
# a folder of files that fight back (tools/monkey.sh; docs/hostile-files.md).
KELVORS_MONKEY_JOBS="$jobs" tools/monkey.sh 6 1200
