# Shared by the project's scripts: installs what is missing and finds the project's root.
# shellcheck shell=bash

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# What building and starting the program need, as Debian 12 packages; without a display,
# scripts/run shows it on a virtual one (Xvfb) and takes a picture of it.
BUILD_PACKAGES=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev libgl-dev dpkg-dev
  fonts-liberation qt6-translations-l10n
  xvfb xauth xdotool imagemagick
)

# What the tests add: GoogleTest, the window managers and compositor the end-to-end tests run
# under, the accessibility bus and screen reader, the linters and the package checkers.
TEST_PACKAGES=(
  googletest libgtest-dev libgmock-dev qt6-base-private-dev
  x11-utils openbox weston qt6-wayland fonts-dejavu-core
  at-spi2-core orca dbus dbus-x11 procps
  clang-format clang-tidy
  dpkg-dev lintian desktop-file-utils appstream
)

# The fuzzers are built with clang and its libFuzzer; the benchmarks with Google Benchmark.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
BENCH_PACKAGES=(libbenchmark-dev libxcb1-dev libxcb-damage0-dev valgrind)

# Installs the missing packages: apt-get update once, then one install; nothing when all are there.
ensure_packages() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    echo "Installing ${missing[*]} with sudo (administrator rights needed)." >&2
    sudo=(sudo)
  else
    echo "Installing ${missing[*]}." >&2
  fi
  if [ -z "${KESTRUNE_APT_UPDATED:-}" ]; then
    "${sudo[@]}" apt-get update -qq
    export KESTRUNE_APT_UPDATED=1
  fi
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
}

jobs_count() { nproc 2>/dev/null || echo 2; }
