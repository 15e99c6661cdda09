#!/usr/bin/env bash
# The Debian package: a Release build in build/deb with Debian's hardening
# flags, then cpack -G DEB, which writes build/deb/kelvors_VERSION_ARCH.deb;
# then lintian checks the package (any error or warning fails), and it is
# unpacked into a scratch folder where what is in it is run
# (tests/install/deb_check.cmake).
#
#   tools/deb.sh          build and check the package
#   sudo apt install ./build/deb/kelvors_*.deb    install it
#
# KELVORS_JOBS=N builds with N jobs (default: every processor).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh
kelvors_ensure_packages "${KELVORS_DEB_PACKAGES[@]}"
jobs=${KELVORS_JOBS:-$(nproc 2>/dev/null || echo 2)}
# The compiler and linker flags Debian builds its packages with, every
# hardening feature on (bindnow too). CMake has no CPPFLAGS: they go with
# the compiler's own flags.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
# Only the installed programs and what they need are built; the tests and
# benchmarks, and with them GoogleTest and Google Benchmark, are left to
# test.sh. Games go to /usr/games.
cmake -S . -B build/deb -DCMAKE_BUILD_TYPE=Release -DKELVORS_WERROR=ON -DKELVORS_TESTS=OFF \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON -DCMAKE_INSTALL_BINDIR=games \
  "-DCMAKE_C_FLAGS=$CPPFLAGS $CFLAGS" "-DCMAKE_CXX_FLAGS=$CPPFLAGS $CXXFLAGS" \
  "-DCMAKE_EXE_LINKER_FLAGS=$LDFLAGS" >/dev/null
cmake --build build/deb -j"$jobs" --target kelvors_installed
rm -f build/deb/kelvors_*.deb
(cd build/deb && cpack -G DEB >/dev/null)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/deb/CMakeCache.txt)
deb=build/deb/kelvors_${version}_$(dpkg --print-architecture).deb
# Lintian as Debian runs it on what it takes in; its info notes are shown
# too, and docs/packaging.md says why each one that is left stays.
lintian --fail-on error,warning --display-info "$deb"
cmake -DBUILD_DIR="$PWD/build/deb" -DWORK_DIR="$PWD/build/deb/test-out/deb" -DVERSION="$version" \
  -DROBOT_SOURCE="$PWD/data/robots/hunter.txt" -P tests/install/deb_check.cmake
echo "Made and checked: $deb"
