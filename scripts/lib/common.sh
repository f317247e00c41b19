# Shared by the project's scripts: installs what is missing and finds the project's root.
# shellcheck shell=bash

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# The Debian release this runs on ("12", "13"), from /etc/os-release; the package names below are
# chosen by it.
debian_release() {
  local VERSION_ID=""
  # shellcheck disable=SC1091
  . /etc/os-release
  case "$VERSION_ID" in
    12 | 13) echo "$VERSION_ID" ;;
    *) echo "${KESTRUNE_ASSUME_DEBIAN:-12}" ;;  # testing, unstable or a derivative
  esac
}
RELEASE=$(debian_release)

# The Debian releases a release is made for, by code name, and their numbers: the one map, read
# both ways (DEBIAN_SUITE_OF[12] is bookworm), and the code names from the oldest release on.
declare -gA DEBIAN_NUMBER_OF=([bookworm]=12 [trixie]=13)
declare -gA DEBIAN_SUITE_OF=()
for _suite in "${!DEBIAN_NUMBER_OF[@]}"; do DEBIAN_SUITE_OF[${DEBIAN_NUMBER_OF[$_suite]}]=$_suite; done
mapfile -t DEBIAN_SUITES < <(for _number in "${!DEBIAN_SUITE_OF[@]}"; do echo "$_number"; done |
  sort -n | while read -r _number; do echo "${DEBIAN_SUITE_OF[$_number]}"; done)
unset _suite _number

# What building and starting the program need; without a display, scripts/run shows it on a
# virtual one (Xvfb) and takes a picture of it.
BUILD_PACKAGES=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev libgl-dev dpkg-dev
  fonts-liberation qt6-translations-l10n
  xvfb xauth xdotool imagemagick
)

# What the tests add: GoogleTest, the window managers and compositor the end-to-end tests run
# under, the accessibility bus, its Python binding and the screen reader, the display settings a
# person sets (GTK's dark theme and qt6ct's schemes and fonts reach Qt through their platform
# themes, GNOME's dark style through the desktop portal, large text through xrdb's Xft.dpi),
# the linters.
TEST_PACKAGES=(
  git googletest libgtest-dev libgmock-dev qt6-base-private-dev
  x11-utils openbox weston qt6-wayland fonts-dejavu-core
  at-spi2-core orca python3-pyatspi dbus dbus-x11 procps
  qt6-gtk-platformtheme qt6ct x11-xserver-utils
  xdg-desktop-portal xdg-desktop-portal-gtk gsettings-desktop-schemas libglib2.0-bin
  clang-format clang-tidy
)

# Making and checking the Debian package: the build dependencies (debian/control) and the tools.
PACKAGE_PACKAGES=(
  build-essential debhelper lintian desktop-file-utils appstream autopkgtest
)

# Making a release (scripts/release): the Debian roots its files are built in, the apt
# repository's indexes, OpenPGP and Authenticode signatures (the Windows files are signed in the
# Debian 13 root, and checked here); its check adds an HTTP server for the repository.
RELEASE_PACKAGES=(mmdebstrap mount apt-utils xz-utils gnupg gpgv openssl osslsigncode python3 dpkg-dev)
RELEASE_TEST_PACKAGES=(curl)

# Building for Windows (on Debian 13, whose Qt 6.8 tools match the Qt built) and testing under
# Wine: the cross compiler, the host's Qt tools, Qt's German texts, NSIS, GoogleTest's sources.
WINDOWS_PACKAGES=(
  g++-mingw-w64-x86-64-posix cmake ninja-build dpkg-dev python3
  qt6-base-dev qt6-translations-l10n nsis googletest
)
# Arial's metrics (Liberation Sans), as a Windows user has Arial: the display-scale test measures
# the captions in it, whatever else the machine has.
WINDOWS_TEST_PACKAGES=(wine wine64 xvfb xauth xdotool imagemagick fonts-liberation)

# The page (scripts/web, on Debian 13, whose emscripten it is built with) and its tests in the three
# engines from Debian's packages: Chromium (Playwright), Firefox ESR (puppeteer-core over WebDriver
# BiDi) and WebKitGTK's MiniBrowser (WebKitWebDriver, on Xvfb; xclip fills its clipboard); the npm
# packages pinned in tests/web/package-lock.json.
WEB_PACKAGES=(emscripten cmake ninja-build python3 xz-utils)
WEB_TEST_PACKAGES=(nodejs npm chromium firefox-esr webkit2gtk-driver xvfb xauth xclip fonts-liberation)
# The page heard through Orca in Chromium and Firefox ESR, on a private X server and bus.
WEB_READER_PACKAGES=(python3 chromium firefox-esr fonts-liberation orca at-spi2-core dbus xvfb
  xauth xdotool openbox bsdutils)

# The fuzzers are built with clang and its libFuzzer; the benchmarks with Google Benchmark.
case "$RELEASE" in
  12) FUZZ_PACKAGES=(clang libclang-rt-14-dev) ;;
  *) FUZZ_PACKAGES=(clang libclang-rt-19-dev) ;;
esac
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

# The project's files (NUL-separated, relative to the root): the ones git knows and the new ones it
# does not ignore; outside a git checkout (a copy in a Debian root), every file but build/.
project_files() {
  if git -C "$ROOT" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$ROOT" && git ls-files -z --cached --others --exclude-standard |
      while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done)
  else
    (cd "$ROOT" && find . -path ./build -prune -o -type f -printf '%P\0')
  fi
}

# copy_project DIR: the project's files as they are now (committed or not) into DIR.
copy_project() {
  mkdir -p "$1"
  (cd "$ROOT" && project_files | tar --null -T - -cf -) | tar -xf - -C "$1"
}

jobs_count() { nproc 2>/dev/null || echo 2; }
