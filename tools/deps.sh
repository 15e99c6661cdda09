# Debian packages the game needs to build, test and run; sourced by
# play.sh and test.sh. Installs what is missing when run as root, otherwise
# prints the one command to run.
KELVORS_PACKAGES=(build-essential cmake pkg-config libsdl2-dev libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev zlib1g-dev hershey-fonts-data console-setup-linux nlohmann-json3-dev
  libcpp-httplib-dev libsqlite3-dev libpq-dev)
# The browser version (tools/web.sh) and its test in Chromium (test.sh).
KELVORS_WEB_PACKAGES=(emscripten cmark-gfm)
# Node and npm come from Debian unless the machine has them already.
KELVORS_BROWSER_TEST_PACKAGES=(chromium)
kelvors_browser_test_packages() {
  if command -v node >/dev/null && command -v npm >/dev/null; then
    echo "${KELVORS_BROWSER_TEST_PACKAGES[@]}"
  else
    echo "${KELVORS_BROWSER_TEST_PACKAGES[@]}" nodejs npm
  fi
}
# The hill's tests against PostgreSQL start a server of their own (test.sh);
# the workers' benchmark makes one with pg_virtualenv (postgresql-common).
KELVORS_POSTGRES_PACKAGES=(postgresql)
# The hill's benchmark (docs/hill.md): an HTTP load generator.
KELVORS_HILL_BENCH_PACKAGES=(wrk)
# The Debian package (tools/deb.sh): cpack's computed dependencies need
# dpkg-shlibdeps and file; the finished package is checked by lintian.
KELVORS_DEB_PACKAGES=(dpkg-dev file lintian)
# The fuzz targets (test.sh, tools/fuzz.sh): clang and its sanitizer and
# libFuzzer runtime.
KELVORS_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

kelvors_ensure_packages() {
  local missing=()
  local p
  for p in "${KELVORS_PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get install -y -q "${missing[@]}" >/dev/null || { apt-get update -q >/dev/null && apt-get install -y -q "${missing[@]}" >/dev/null; }
  else
    echo "Missing packages. Please run:"
    echo "  sudo apt-get install -y ${missing[*]}"
    return 1
  fi
}
