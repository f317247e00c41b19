# Fresh Debian roots for the tests and the package checks, made with mmdebstrap from the archive
# that apt here already uses. A root lives in a temporary folder and goes when the script ends;
# /proc, /sys, /dev and /tmp are mounted into it while commands run there, and unmounted
# whatever happens (an error, Ctrl+C), before anything is removed.
# shellcheck shell=bash

# The Debian archive apt uses here, for the new root; deb.debian.org when none is found.
debian_mirror() {
  local mirror
  mirror=$(grep -rhoE '^(URIs:|deb)[[:space:]]+https?://[^[:space:]]+/debian/?([[:space:]]|$)' \
    /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null | awk '{print $2}' | head -n 1)
  echo "${mirror:-http://deb.debian.org/debian}"
}

ROOTS=()    # every root made by this script, removed at its end
MOUNTS=()   # every mount made by this script, innermost last

unmount_all() {
  local i
  for ((i = ${#MOUNTS[@]} - 1; i >= 0; i--)); do
    umount "${MOUNTS[$i]}" 2>/dev/null || umount -l "${MOUNTS[$i]}" 2>/dev/null || true
  done
  MOUNTS=()
}

remove_roots() {
  unmount_all
  local root
  for root in "${ROOTS[@]}"; do
    # Never through a mount that is somehow still there.
    if grep -q " $root/" /proc/mounts; then
      echo "Left $root in place: something is still mounted in it." >&2
      continue
    fi
    rm -rf --one-file-system "$root"
  done
  ROOTS=()
}

# make_root SUITE DIR [PACKAGE...]: a Debian SUITE ("bookworm", "trixie") in DIR, with apt and
# the packages named. Needs root.
make_root() {
  local suite=$1 dir=$2
  shift 2
  local include=(ca-certificates "$@")
  ROOTS+=("$dir")
  trap remove_roots EXIT
  trap 'remove_roots; exit 130' INT TERM
  echo "== Making a fresh Debian $suite in $dir"
  local IFS=,
  mmdebstrap --quiet --variant=apt --include="${include[*]}" "$suite" "$dir" "$(debian_mirror)"
}

mount_into() {
  mount "$@"
  MOUNTS+=("${*: -1}")
}

# in_root DIR COMMAND...: runs COMMAND inside the root with the kernel's file systems mounted.
in_root() {
  local dir=$1
  shift
  if ! grep -q " $dir/proc " /proc/mounts; then
    mount_into -t proc proc "$dir/proc"
    mount_into -t sysfs sysfs "$dir/sys"
    mount_into --bind /dev "$dir/dev"
    mount_into --bind /dev/pts "$dir/dev/pts"
    mount_into -t tmpfs tmpfs "$dir/dev/shm"
    mount_into -t tmpfs tmpfs "$dir/tmp"
    cp /etc/resolv.conf "$dir/etc/resolv.conf" 2>/dev/null || true
    # The certificates this machine trusts, for Node's connections (npm) from the root: a network
    # that reaches the registry through a proxy of its own is trusted there as it is here.
    cp /etc/ssl/certs/ca-certificates.crt "$dir/etc/ssl/host-certificates.crt" 2>/dev/null || true
  fi
  chroot "$dir" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin \
    LANG=C.UTF-8 TERM="${TERM:-dumb}" NODE_EXTRA_CA_CERTS=/etc/ssl/host-certificates.crt "$@"
}

# bind_cache DIR: the cache of long builds (KESTRUNE_CACHE, by default /var/cache/kestrune: the
# static Qt for Windows) at the same place in the root, so that a root made anew reuses it.
bind_cache() {
  local cache=${KESTRUNE_CACHE:-/var/cache/kestrune}
  mkdir -p "$cache" "$1/var/cache/kestrune"
  mount_into --bind "$cache" "$1/var/cache/kestrune"
}

# copy_checkout DIR: the project's files as they are now (committed or not) into DIR/src/kestrune.
copy_checkout() {
  copy_project "$1/src/kestrune"
}

# Root rights for mmdebstrap, mount and chroot: scripts that need them re-run themselves with sudo.
need_root() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "Running $(basename "$0") with sudo (administrator rights needed for a Debian root)." >&2
    exec sudo --preserve-env=KESTRUNE_APT_UPDATED,KESTRUNE_ROOT_INPUT,KESTRUNE_PACKAGE_TESTS_IN_RELEASE,KESTRUNE_TIMESTAMP_URL \
      "$0" "$@"
  fi
}
