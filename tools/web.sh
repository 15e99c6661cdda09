#!/usr/bin/env bash
# The browser version: builds build/web/, a static site that plays the game
# in a browser (index.html), writes and fights robots in the workshop
# (workshop.html) and holds the manual (language.html), offline and from
# any static file server.
#
#   tools/web.sh                   build it
#   tools/web.sh --serve [PORT]    build it, then serve it on 127.0.0.1 (default port 8080)
#   tools/web.sh --native DIR      take the generated fonts, kelvors.img and sample
#                                  robots from the native build DIR (test.sh: build/test)
#
# Installs Debian's emscripten (and the native build's packages) when run as
# root, like play.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh

serve=""
port=8080
native=""
while [ $# -gt 0 ]; do
  case "$1" in
    --serve)
      serve=1
      if [ $# -gt 1 ] && [[ "$2" =~ ^[0-9]+$ ]]; then port="$2"; shift; fi
      ;;
    --native)
      [ $# -gt 1 ] || { echo "tools/web.sh: --native needs a build folder" >&2; exit 2; }
      native="$2"
      shift
      ;;
    *)
      echo "usage: tools/web.sh [--native DIR] [--serve [PORT]]" >&2
      exit 2
      ;;
  esac
  shift
done

kelvors_ensure_packages "${KELVORS_WEB_PACKAGES[@]}"
# KELVORS_JOBS caps the build's jobs on a shared machine.
jobs=${KELVORS_JOBS:-$(nproc 2>/dev/null || echo 2)}

# The generators run natively: fonts, pictures and sample robots come from
# a native build, a small Release one of its own unless one is given.
if [ -z "$native" ]; then
  native=build/web-tools
  cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release -DKELVORS_WERROR=OFF -DKELVORS_BENCH=OFF >/dev/null
fi
cmake --build "$native" -j"$jobs" --target kelvors_platform kelvors_images kelvors_robots kelvors-arena >/dev/null
native=$(realpath "$native")

# Debian's emcc finds its JavaScript modules (acorn) through Debian's node
# folder, which a node from elsewhere does not search.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
emcmake cmake -S . -B build/web-build -DCMAKE_BUILD_TYPE=Release -DKELVORS_WERROR="${KELVORS_WERROR:-OFF}" \
  -DKELVORS_NATIVE_BUILD="$native" -DKELVORS_WEB_DIR="$PWD/build/web" >/dev/null
cmake --build build/web-build -j"$jobs"
echo "The browser version is in build/web ($(du -sh build/web | cut -f1)): index.html, workshop.html, language.html."

if [ -n "$serve" ]; then
  echo "Play at http://127.0.0.1:$port/ (Ctrl-C stops the server)."
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web
fi
