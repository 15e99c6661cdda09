#!/usr/bin/env bash
# The browser version's test: builds build/web from the native build
# folder given (its generators and robot tool are reused), installs
# puppeteer-core from tools/web-test's lock file into build/web-test (no
# browser download: Debian's chromium is driven), and plays the game in
# headless Chromium, the game's page and the workshop's. Screenshots go to
# build/web-test/shots.
#
#   tools/web-test/run.sh NATIVE_BUILD_DIR [--measure]
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/deps.sh
native="${1:?usage: tools/web-test/run.sh NATIVE_BUILD_DIR [--measure]}"
shift
# shellcheck disable=SC2046
if ! kelvors_ensure_packages "${KELVORS_WEB_PACKAGES[@]}" $(kelvors_browser_test_packages); then
  echo "The browser test is SKIPPED: its Debian packages cannot be installed here (see above)."
  exit 0
fi
tools/web.sh --native "$native"

mkdir -p build/web-test
cp tools/web-test/package.json tools/web-test/package-lock.json build/web-test/
if [ ! -f build/web-test/node_modules/puppeteer-core/package.json ] ||
   ! cmp -s tools/web-test/package-lock.json build/web-test/installed-lock.json; then
  (cd build/web-test && npm ci --ignore-scripts --no-audit --no-fund >/dev/null)
  cp tools/web-test/package-lock.json build/web-test/installed-lock.json
fi
cp tools/web-test/harness.mjs tools/web-test/test.mjs tools/web-test/workshop.mjs build/web-test/
status=0
node build/web-test/test.mjs build/web build/web-test/shots \
  "$(realpath "$native")/game/kelvors-robot" data/robots/hunter.txt "$@" || status=1
node build/web-test/workshop.mjs build/web build/web-test/shots "$(realpath "$native")/game" "$@" || status=1
exit $status
