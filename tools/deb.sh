#!/usr/bin/env bash
# The Debian package: a Release build in build/deb, then cpack -G DEB, which
# writes build/deb/kelvors_VERSION_ARCH.deb; then the package is unpacked
# into a scratch folder and what is in it is run (tests/install/deb_check.cmake).
#
#   tools/deb.sh          build and check the package
#   sudo apt install ./build/deb/kelvors_*.deb    install it
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh
kelvors_ensure_packages "${KELVORS_DEB_PACKAGES[@]}"
jobs=$(nproc 2>/dev/null || echo 2)
# Only the installed programs and what they need are built; the tests and
# benchmarks are left to test.sh.
cmake -S . -B build/deb -DCMAKE_BUILD_TYPE=Release -DKELVORS_WERROR=ON -DKELVORS_BENCH=OFF \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build build/deb -j"$jobs" --target kelvors_installed
rm -f build/deb/kelvors_*.deb
(cd build/deb && cpack -G DEB >/dev/null)
version=$(sed -n 's/^project(kelvors VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
cmake -DBUILD_DIR="$PWD/build/deb" -DWORK_DIR="$PWD/build/deb/test-out/deb" -DVERSION="$version" \
  -DROBOT_SOURCE="$PWD/data/robots/hunter.txt" -P tests/install/deb_check.cmake
echo "Made and checked: $(ls build/deb/kelvors_*.deb)"
