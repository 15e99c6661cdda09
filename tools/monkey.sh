#!/usr/bin/env bash
# The monkey: SCRIPTS random key scripts of about KEYS keys each (seeds
# FIRST_SEED, FIRST_SEED+1, ...) played through the headless game in the
# sanitizer build of test.sh (build/test), each in a fresh scratch folder of
# robot files and files that fight back: a named pipe, a folder, links to
# /dev/null, to nothing, to the process's memory and to a robot outside the
# folder, noise, a 1 GiB sparse file, an unreadable file, and a printer file
# that is a pipe nobody reads, a folder or a full device.
#
# After each run it checks that the game neither crashed, nor hung (a run
# longer than KELVORS_MONKEY_TIMEOUT seconds, default 300), nor wrote to
# standard error (where the sanitizers report), and that nothing changed on
# disk but what a save or a printout may change: a robot file written whole
# in the game's folder, with the usual mode, or the printer file. Nothing
# outside the folder may change, and no temporary file may be left.
#
#   tools/monkey.sh [SCRIPTS [KEYS [FIRST_SEED]]]   default 1000 3300 1
#
# A finding is kept, with its key script, in build/monkey/seed-N; the run
# goes on and ends with exit code 1. KELVORS_MONKEY_JOBS runs that many games
# at a time (default 1). Scratch folders are removed when the monkey ends.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
scripts="${1:-1000}"
keys="${2:-3300}"
first="${3:-1}"
limit="${KELVORS_MONKEY_TIMEOUT:-300}"
jobs="${KELVORS_MONKEY_JOBS:-1}"
for n in "$scripts" "$keys" "$first" "$limit" "$jobs"; do
  [[ "$n" =~ ^[0-9]+$ ]] || { echo "usage: tools/monkey.sh [SCRIPTS [KEYS [FIRST_SEED]]]" >&2; exit 2; }
done
build="$root/build/test"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DKELVORS_WERROR=ON -DKELVORS_SANITIZE=ON >/dev/null
fi
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target kelvors kelvors-robot >/dev/null
game="$build/game"
findings_dir="$root/build/monkey"
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LC_ALL=C
umask 022

work="$(mktemp -d "${TMPDIR:-/tmp}/kelvors-monkey.XXXXXX")"
# Stopped early, it still takes its games and its scratch folders along.
# (Every step may fail without ending the trap early under set -e.)
trap 'kill $(jobs -p) 2>/dev/null || true; wait || true; chmod -R u+rwX "$work" 2>/dev/null || true; rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

# Robot files, made once from the sample robots; one in lower case, since
# names meet whatever their case.
template="$work/template"
mkdir -p "$template"
(
  cd "$template"
  for source in "$root"/data/robots/*.txt; do
    name="$(basename "$source" .txt)"
    "$game/kelvors-robot" build "$source" "${name^^}" >/dev/null
  done
  mv DODGER.KEL dodger.kel
)
cp "$build/game/kelvors.img" "$template/"

# Names worth typing at the game's questions: the robots, the hostile files
# and names that would leave the folder.
names="CASTOR COMPUTER DODGER dodger HUNTER POLLUX RAMMER SNIPER TRAPPER PIPE DIR NULL GONE MEMORY LINKOUT NOISE HUGE LOCKED KELVORS ../OUTSIDE ../home/X /tmp/X sub/X NONE None"

# The scratch folder of one run: $1/folder is the game's folder, beside it a
# robot file and a home folder the game must not touch.
make_folder() {
  local run="$1" seed="$2"
  mkdir -p "$run/folder" "$run/home"
  cp "$template"/* "$run/folder/"
  cp "$template/CASTOR.KEL" "$run/OUTSIDE.KEL"
  local f="$run/folder"
  mkfifo "$f/PIPE.KEL"
  mkdir "$f/DIR.KEL"
  cp "$template/HUNTER.KEL" "$f/DIR.KEL/INNER.KEL"
  ln -s /dev/null "$f/NULL.KEL"
  ln -s nowhere "$f/GONE.KEL"
  ln -s /proc/self/mem "$f/MEMORY.KEL"
  ln -s ../OUTSIDE.KEL "$f/LINKOUT.KEL"
  awk -v seed="$seed" 'BEGIN { srand(seed); for (i = 0; i < 3000; ++i) printf "%c", 1 + int(rand() * 255) }' >"$f/NOISE.KEL"
  truncate -s 1G "$f/HUGE.KEL"
  cp "$template/SNIPER.KEL" "$f/LOCKED.KEL"
  chmod 000 "$f/LOCKED.KEL"
  case $((seed % 4)) in
    0) ;;  # no printer file yet: a printout makes it
    1) mkfifo "$f/KELVORS.PRN" ;;
    2) mkdir "$f/KELVORS.PRN" ;;
    3) ln -s /dev/full "$f/KELVORS.PRN" ;;
  esac
}

# One line per entry: path, type, mode, size, link target, checksum (files
# up to 1 MB that can be read) and R when it starts as a robot file does.
manifest() {
  (cd "$1" && find . -mindepth 1 -printf '%P\t%y\t%m\t%s\t%l\n') | sort | while IFS=$'\t' read -r path type mode size link; do
    local sum=- robot=-
    [ "$type" = d ] && size=-  # a folder's own size grows with its entries
    if [ "$type" = f ] && [ "$size" -le 1048576 ] && [ -r "$1/$path" ]; then
      sum="$(md5sum <"$1/$path" | cut -c1-32)"
      cmp -s -n 20 "$1/$path" <(printf 'Kelvors robot file\r\n') && robot=R
    fi
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$path" "$type" "$mode" "$size" "${link:--}" "$sum" "$robot"
  done
}

# What changed that neither a save nor a printout may change; what they
# did change goes to $3, a line each.
unexplained_changes() {
  : >"$3"
  awk -F'\t' -v saves="$3" '
    FNR == NR { before[$1] = $0; btype[$1] = $2; bmode[$1] = $3; bsize[$1] = $4; next }
    { after[$1] = $0; atype[$1] = $2; amode[$1] = $3; asize[$1] = $4; arobot[$1] = $7 }
    END {
      for (p in after) seen[p] = 1
      for (p in before) seen[p] = 1
      for (p in seen) {
        had = p in before
        has = p in after
        if (had && has && before[p] == after[p]) continue
        # A save: a whole robot file in the folder, of the usual mode or
        # of the file it replaced. A robot may be named ".X"; the temporary
        # files of a save end in ".tmpPID-N", never in ".KEL".
        if (has && p ~ /^folder\/[^\/]+\.[Kk][Ee][Ll]$/ && atype[p] == "f" && arobot[p] == "R" &&
            (amode[p] == "644" || (had && btype[p] == "f" && amode[p] == bmode[p]))) {
          print "save", p, had ? btype[p] : "new" >saves
          continue
        }
        # A printout: the printer file made or added to, never replaced.
        if (has && p == "folder/KELVORS.PRN" && atype[p] == "f" &&
            (!had || (btype[p] == "f" && asize[p] + 0 >= bsize[p] + 0))) {
          print "print", p >saves
          continue
        }
        printf "  %s\n    before: %s\n    after:  %s\n", p, had ? before[p] : "(none)", has ? after[p] : "(none)"
      }
    }' "$1" "$2"
}

# A key script of about $2 keys for seed $1, weighted toward the keys that
# move between screens, answer questions and edit lines. Starts in the
# factory.
make_script() {
  awk -v seed="$1" -v want="$2" -v names="$names" '
    function pick(s, n, a) { n = split(s, a, " "); return a[1 + int(rand() * n)] }
    # Random printable characters, without Q: Q and then Y on the main
    # menu quits, and a run that quits early tries little.
    function typed(len, s, i, c) {
      s = ""
      for (i = 0; i < len; ++i) {
        c = 32 + int(rand() * 95)
        if (c == 81 || c == 113) c = 32
        s = s sprintf("%c", c)
      }
      return s
    }
    BEGIN {
      srand(seed)
      print "wait 200"; print "Enter"; print "wait 300"; print "f"; print "wait 200"
      count = 2
      while (count < want) {
        r = rand() * 100
        if (r < 12) { print "Enter"; count++ }
        else if (r < 19) { print "Esc"; count++ }
        else if (r < 23) { print "Tab"; count++ }
        else if (r < 26) { print "BackTab"; count++ }
        else if (r < 38) { print pick("Up Down Left Right"); count++ }
        else if (r < 46) { print pick("Home End PgUp PgDn Ins Del"); count++ }
        else if (r < 49) { print "Backspace"; count++ }
        else if (r < 51) { print "F1"; count++ }
        else if (r < 55) { print "Alt-" pick("A B C D E F G H I J K L M N O P Q R S T U V W X Y Z S T"); count++ }
        else if (r < 62) { print pick("1 2 3 4 5"); count++ }
        else if (r < 75) { print pick("l s c r e m o x y n p f f h + - Space"); count++ }
        else if (r < 80) { print "text " typed(1); count++ }
        else if (r < 85) { s = pick(names); print "text " s; print "Enter"; count += length(s) + 1 }
        else if (r < 88) { n = 10 + int(rand() * 60); print "text " typed(n); count += n }
        else if (r < 89) { print pick("y n Y N"); count++ }
        # Out of a battle (its abort question) and back to the factory.
        else if (r < 90) { print "Esc"; print "y"; print "f"; count += 3 }
        # Whole factory commands now and then, so that robots get the
        # hostile names, are saved over them and are printed.
        else if (r < 93) { s = pick(names); print "r"; print pick("1 2 3 4 5"); print "text " s; print "Enter"; count += length(s) + 3 }
        else if (r < 96) { print "s"; print pick("1 2 3 4 5"); print pick("y y n Enter"); count += 3 }
        else if (r < 98) { s = pick(names); print "l"; print "text " s; print "Enter"; print "Space"; count += length(s) + 3 }
        else {
          print "e"; print pick("1 2 3 4 5"); print "text " pick("qmd x"); print "Enter"
          print "Up"; print "Up"; print "Enter"; print "Space"; count += 10
        }
      }
    }'
}

# Plays seed $1 in $work/s$1 and reports there: "ok" or the finding.
play() {
  local seed="$1" here="$work/s$1"
  rm -rf "$here"
  mkdir -p "$here/dump"
  make_folder "$here/run" "$seed"
  make_script "$seed" "$keys" >"$here/keys"
  manifest "$here/run" >"$here/before"
  local status=0
  (cd "$here/run/folder" && HOME="$here/run/home" XDG_DATA_HOME="$here/run/home" KELVORS_HOST=headless \
    KELVORS_KEYS="$here/keys" KELVORS_DUMP="$here/dump" KELVORS_SEED="$seed" \
    timeout -k 10 "$limit" "$game/kelvors" </dev/null >"$here/stdout" 2>"$here/stderr") || status=$?
  manifest "$here/run" >"$here/after"
  local report=""
  echo "$status" >"$here/status"
  case "$status" in
    0 | 3) ;;
    124 | 137) report+="hung: no end within $limit s"$'\n' ;;
    *) report+="ended with exit code $status"$'\n' ;;
  esac
  [ -s "$here/stderr" ] && report+="wrote to standard error:"$'\n'"$(head -c 4000 "$here/stderr")"$'\n'
  local changes
  changes="$(unexplained_changes "$here/before" "$here/after" "$here/saves")"
  [ -n "$changes" ] && report+="changed on disk:"$'\n'"$changes"$'\n'
  if [ -n "$report" ]; then
    printf 'seed %s:\n%s' "$seed" "$report" >"$here/result"
    mkdir -p "$findings_dir/seed-$seed"
    cp "$here/keys" "$here/stdout" "$here/stderr" "$here/before" "$here/after" "$here/result" "$findings_dir/seed-$seed/"
  else
    echo ok >"$here/result"
  fi
  # The scratch of a run goes at once: a FIFO, a 1 GiB sparse file and
  # whatever the game saved.
  chmod -R u+rwX "$here/run" 2>/dev/null || true
  rm -rf "$here/run" "$here/dump"
}

start=$(date +%s)
found=0
total_keys=0
to_end=0
saved=0
over=0
printed=0
for ((seed = first; seed < first + scripts; seed += jobs)); do
  batch=()
  for ((s = seed; s < seed + jobs && s < first + scripts; ++s)); do
    play "$s" &
    batch+=("$s")
  done
  wait
  for s in "${batch[@]}"; do
    total_keys=$((total_keys + $(grep -v '^wait ' "$work/s$s/keys" | awk '/^text / { n += length($0) - 5; next } { n++ } END { print n }')))
    [ "$(cat "$work/s$s/status")" = 3 ] && to_end=$((to_end + 1))
    saved=$((saved + $(grep -c '^save ' "$work/s$s/saves" || true)))
    over=$((over + $(grep -c '^save .* [lp]$' "$work/s$s/saves" || true)))
    printed=$((printed + $(grep -c '^print ' "$work/s$s/saves" || true)))
    if [ "$(cat "$work/s$s/result")" != ok ]; then
      cat "$work/s$s/result" >&2
      found=$((found + 1))
    fi
    rm -rf "$work/s$s"
  done
done
seconds=$(($(date +%s) - start))
echo "monkey: $scripts scripts (seeds $first..$((first + scripts - 1))), $total_keys keys, ${seconds} s;" \
  "$to_end played to their end, $((scripts - to_end)) quit or stopped early;" \
  "$saved robot files saved ($over over a pipe or a link), $printed printer files written; $found with findings"
[ "$found" -eq 0 ] || { echo "monkey: findings kept in $findings_dir" >&2; exit 1; }
