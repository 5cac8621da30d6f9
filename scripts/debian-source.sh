#!/usr/bin/env bash
# Fetches the Debian source of a library (the same version and security
# patches as the -dev package the Linux build links) for the builds that
# compile it themselves: the cross builds (Windows and web) and the fuzz
# build. apt's own state and lists stay as they are: the package index for
# sources lives in the target folder, shared by every library fetched there.
#   scripts/debian-source.sh <folder> <source package> <binary package>
# leaves the source in <folder>/<source package>; the binary package, when
# installed, names the version to fetch (else the newest).
set -euo pipefail
dest=${1:?usage: debian-source.sh <folder> <source package> <binary package>}
package=${2:?usage: debian-source.sh <folder> <source package> <binary package>}
binary=${3:?usage: debian-source.sh <folder> <source package> <binary package>}
[[ -f $dest/$package/.fetched ]] && exit 0
mkdir -p "$dest/apt/lists/partial" "$dest/apt/cache/archives/partial" "$dest/apt/sources"
dest=$(cd "$dest" && pwd)
# The same archive the machine installs from, for source packages.
cat >"$dest/apt/sources/debian-src.sources" <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
apt_options=(-o Dir::Etc::SourceList=/dev/null -o "APT::Sandbox::User=$(id -un)" -o "Dir::Etc::SourceParts=$dest/apt/sources"
             -o "Dir::State::Lists=$dest/apt/lists" -o "Dir::Cache=$dest/apt/cache"
             -o Debug::NoLocking=1)
# One index for all the libraries of a build, fetched again after a day.
if [[ -z $(find "$dest/apt/lists" -maxdepth 1 -name '*Sources*' -mmin -1440 -print -quit) ]]; then
  apt-get "${apt_options[@]}" update -qq
fi
version=$(dpkg-query -W -f='${source:Version}' "$binary" 2>/dev/null || true)
unpack="$dest/unpack-$package"
rm -rf "$unpack" && mkdir "$unpack"
fetch() { (cd "$unpack" && apt-get "${apt_options[@]}" source -qq --only-source "$@" >/dev/null); }
# The archive keeps only the newest updates, and a mirror may lack some of
# them: an installed version that cannot be had gives way to the newest
# that can (their fixes change no picture or glyph).
versions=$(apt-cache "${apt_options[@]}" showsrc --only-source "$package" 2>/dev/null |
           sed -n 's/^Version: //p' | sort -rV | uniq)
fetched=""
for candidate in $version $versions; do
  if fetch "$package=$candidate" 2>/dev/null; then fetched=$candidate; break; fi
  rm -rf "${unpack:?}"/*
done
[[ -n $fetched ]] || { echo "debian-source: no source of $package could be fetched" >&2; exit 1; }
[[ -z $version || $fetched == "$version" ]] ||
  echo "debian-source: $package $version cannot be fetched; using $fetched" >&2
src=$(find "$unpack" -mindepth 1 -maxdepth 1 -type d | head -n 1)
[[ -n $src ]] || { echo "no source of $package in $unpack" >&2; exit 1; }
rm -rf "${dest:?}/$package" && mv "$src" "$dest/$package"
rm -rf "$unpack"
echo "$package $fetched" >"$dest/$package/.fetched"
