#!/usr/bin/env bash
# Checks the README's two set-up commands as a new user meets them: in a
# fresh minimal Debian 12 root (debootstrap --variant=minbase bookworm, from
# the mirror of this machine's own apt sources), with the project's committed
# state cloned into it, run as root with no display. Prints each command's
# output, its length in lines, its time and its exit code; fails if either
# command fails. Not part of the test suite (it takes half an hour or more).
#   sudo bash scripts/fresh-debian-check.sh [root folder, default build/fresh-root]
# The root folder is made anew each run. Whatever is mounted in it is
# unmounted when the script ends, also when it fails or is interrupted.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/steps.sh
project=$PWD
root=${1:-$project/build/fresh-root}
logs=$project/build/fresh-check
[[ $(id -u) -eq 0 ]] || { echo "fresh-debian-check: run it as root (debootstrap and chroot need it)" >&2; exit 2; }

# --- mounts, undone on exit --------------------------------------------------
mounted=()  # mount points, innermost last
unmount_all() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" || echo "could not unmount ${mounted[i]}" >&2
  done
  mounted=()
}
trap unmount_all EXIT
trap 'exit 130' INT TERM
mount_in_root() {  # <mount arguments...> <mount point inside the root>
  local point=$root/${*: -1}
  mkdir -p "$point"
  mount "${@:1:$#-1}" "$point"
  mounted+=("$point")
}

# A root left by an earlier run is removed, unless something is still
# mounted in it (removing would reach into the mounted system).
if [[ -e $root ]]; then
  if grep -qF " $root/" /proc/mounts; then
    echo "fresh-debian-check: $root still has file systems mounted; unmount them first" >&2
    exit 1
  fi
  rm -rf "$root"
fi
mkdir -p "$logs"

# --- the root ------------------------------------------------------------------
if ! command -v debootstrap >/dev/null; then
  run_step "$logs/debootstrap-install.log" "Installing debootstrap" \
    bash -c 'apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends debootstrap'
fi
# This machine's Debian mirror: the first URI of its apt sources (deb822 or
# one-line format) that serves bookworm.
mirror=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null | sed -n 's/^URIs: *\([^ ]*\).*/\1/p' |
  grep -v security | head -n1 || true)
[[ -n $mirror ]] || mirror=$(sed -n 's/^deb \(\[[^]]*\] \)\?\([^ ]*\) bookworm .*/\2/p' /etc/apt/sources.list 2>/dev/null |
  head -n1 || true)
mirror=${mirror:-http://deb.debian.org/debian}
run_step "$logs/debootstrap.log" "Making a minimal Debian 12 root in $root from $mirror" \
  debootstrap --variant=minbase bookworm "$root" "$mirror"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# The root reaches the network as this machine does, with the certificate
# authorities this machine trusts for HTTPS (an intercepting proxy's, say):
# Node.js in the root takes them too, for the web tests' npm packages.
host_ca=${NODE_EXTRA_CA_CERTS:-/etc/ssl/certs/ca-certificates.crt}
if [[ -f $host_ca ]]; then
  mkdir -p "$root/etc/ssl"
  cp "$host_ca" "$root/etc/ssl/host-ca-bundle.crt"
fi
# No services start inside the root while packages install.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"
git clone -q "$project" "$root/root/climber"
echo "Cloned $(git -C "$project" rev-parse --short HEAD) into $root/root/climber"

mount_in_root -t proc proc /proc
mount_in_root -t sysfs sysfs /sys
mount_in_root --bind /dev /dev
mount_in_root --bind /dev/pts /dev/pts
mount_in_root -t tmpfs tmpfs /dev/shm

# --- the README's commands ---------------------------------------------------
# Runs a command in the root as a new root login would: a clean environment
# with no display. Prints its output, then its size, time and exit code.
failed=0
in_root() {  # <name> <command>
  local log=$logs/$1.log started=$SECONDS code=0
  echo
  echo "===== $2 (in the fresh root) ====="
  local ca=()
  [[ -f $root/etc/ssl/host-ca-bundle.crt ]] && ca=(NODE_EXTRA_CA_CERTS=/etc/ssl/host-ca-bundle.crt)
  chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 "${ca[@]}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    bash -c "cd /root/climber && $2" 2>&1 | tee "$log" || code=${PIPESTATUS[0]}
  echo "===== $2: exit code $code, $(wc -l <"$log") lines, $((SECONDS - started)) s ====="
  ((code == 0)) || failed=1
}
in_root play "bash scripts/play.sh"
in_root test "bash scripts/test.sh"
unmount_all
((failed == 0)) || { echo "fresh-debian-check: FAILED (logs in $logs)"; exit 1; }
echo "fresh-debian-check: both commands passed (logs in $logs)"
