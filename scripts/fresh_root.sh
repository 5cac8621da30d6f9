# A fresh minimal Debian 12 root (debootstrap --variant=minbase bookworm,
# from the mirror of this machine's own apt sources) to run commands in as a
# new machine would: as root, in a clean environment, with no display.
# Sourced by the checks that use one; they set `root` (the folder, made anew)
# and `logs` (where each command's log goes) and source scripts/steps.sh
# first. Whatever is mounted in the root is unmounted when the script ends,
# also when it fails or is interrupted.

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

# Makes the root: debootstrap, the network and certificate authorities of
# this machine, no services, and /proc, /sys and /dev inside.
make_fresh_root() {
  # A root left by an earlier run is removed, unless something is still
  # mounted in it (removing would reach into the mounted system).
  if [[ -e $root ]]; then
    if grep -qF " $root/" /proc/mounts; then
      echo "$root still has file systems mounted; unmount them first" >&2
      exit 1
    fi
    rm -rf "$root"
  fi
  mkdir -p "$logs"
  if ! command -v debootstrap >/dev/null; then
    run_step "$logs/debootstrap-install.log" "Installing debootstrap" \
      bash -c 'apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends debootstrap'
  fi
  # This machine's Debian mirror: the first URI of its apt sources (deb822 or
  # one-line format) that serves bookworm.
  local mirror host_ca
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
  mount_in_root -t proc proc /proc
  mount_in_root -t sysfs sysfs /sys
  mount_in_root --bind /dev /dev
  mount_in_root --bind /dev/pts /dev/pts
  mount_in_root -t tmpfs tmpfs /dev/shm
}

# Runs a command in the root (in the folder `in_root_dir`, /root/climber
# unless set) as a new root login would: a clean environment with no
# display. Prints its output, then its size, time and exit code; a failure
# sets `failed`.
failed=0
in_root() {  # <name> <command>
  local log=$logs/$1.log started=$SECONDS code=0
  echo
  echo "===== $2 (in the fresh root) ====="
  local ca=()
  [[ -f $root/etc/ssl/host-ca-bundle.crt ]] && ca=(NODE_EXTRA_CA_CERTS=/etc/ssl/host-ca-bundle.crt)
  chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 "${ca[@]}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    bash -c "cd ${in_root_dir:-/root/climber} && $2" 2>&1 | tee "$log" || code=${PIPESTATUS[0]}
  echo "===== $2: exit code $code, $(wc -l <"$log") lines, $((SECONDS - started)) s ====="
  ((code == 0)) || failed=1
}
