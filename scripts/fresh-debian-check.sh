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
source scripts/fresh_root.sh
project=$PWD
root=${1:-$project/build/fresh-root}
logs=$project/build/fresh-check
[[ $(id -u) -eq 0 ]] || { echo "fresh-debian-check: run it as root (debootstrap and chroot need it)" >&2; exit 2; }

make_fresh_root
git clone -q "$project" "$root/root/climber"
echo "Cloned $(git -C "$project" rev-parse --short HEAD) into $root/root/climber"

# --- the README's commands ---------------------------------------------------
in_root play "bash scripts/play.sh"
in_root test "bash scripts/test.sh"
unmount_all
((failed == 0)) || { echo "fresh-debian-check: FAILED (logs in $logs)"; exit 1; }
echo "fresh-debian-check: both commands passed (logs in $logs)"
