#!/usr/bin/env bash
# The hill's browser test: starts kelvors-hill from the build folder given on
# 127.0.0.1 with a scratch data folder, installs puppeteer-core from
# tools/web-test's lock file into build/hill-test (no browser download:
# Debian's chromium is driven), and looks at the pages as a player does.
# Screenshots go to SHOTS_DIR (default build/hill-test/shots).
#
#   tools/hill-test/run.sh BUILD_DIR [SHOTS_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/deps.sh
build="${1:?usage: tools/hill-test/run.sh BUILD_DIR [SHOTS_DIR]}"
shots="${2:-build/hill-test/shots}"
# shellcheck disable=SC2046
if ! kelvors_ensure_packages $(kelvors_browser_test_packages); then
  echo "The hill's browser test is SKIPPED: its Debian packages cannot be installed here (see above)."
  exit 0
fi
mkdir -p build/hill-test
cp tools/web-test/package.json tools/web-test/package-lock.json build/hill-test/
if [ ! -f build/hill-test/node_modules/puppeteer-core/package.json ] ||
   ! cmp -s tools/web-test/package-lock.json build/hill-test/installed-lock.json; then
  (cd build/hill-test && npm ci --ignore-scripts --no-audit --no-fund >/dev/null)
  cp tools/web-test/package-lock.json build/hill-test/installed-lock.json
fi
cp tools/hill-test/test.mjs build/hill-test/
node build/hill-test/test.mjs "$(realpath "$build")/game/kelvors-hill" data/robots "$shots"
