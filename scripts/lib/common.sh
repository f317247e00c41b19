# Shared by the project's scripts: installs what is missing and finds the project's root.
# shellcheck shell=bash

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# Everything the build, the tests, the program and its packaging need, as Debian 12 packages.
KESTRUNE_PACKAGES=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev libgl-dev dpkg-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils imagemagick libxcb1-dev
  fonts-liberation
  clang libclang-rt-14-dev
)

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
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
}

ensure_all_packages() { ensure_packages "${KESTRUNE_PACKAGES[@]}"; }

jobs_count() { nproc 2>/dev/null || echo 2; }
