#!/usr/bin/env bash
# Fetches Debian's FreeType source (the same version and security patches as
# the libfreetype-dev the Linux build links) for the cross builds (Windows and
# web), which compile it themselves. apt's own state and lists stay as they
# are: the package index for the source lives in the target folder.
#   scripts/freetype-source.sh <folder>   leaves the source in <folder>/freetype
set -euo pipefail
dest=${1:?usage: freetype-source.sh <folder>}
[[ -f $dest/freetype/CMakeLists.txt ]] && exit 0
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
# The version the Linux build links, when it is installed; else the newest.
version=$(dpkg-query -W -f='${source:Version}' libfreetype-dev 2>/dev/null || true)
apt-get "${apt_options[@]}" update -qq
rm -rf "$dest/unpack" && mkdir "$dest/unpack"
(cd "$dest/unpack" && apt-get "${apt_options[@]}" source -qq --only-source "freetype${version:+=$version}" >/dev/null)
src=$(find "$dest/unpack" -mindepth 1 -maxdepth 1 -type d -name 'freetype-*' | head -n 1)
[[ -n $src && -f $src/CMakeLists.txt ]] || { echo "no FreeType source in $dest/unpack" >&2; exit 1; }
rm -rf "$dest/freetype" && mv "$src" "$dest/freetype"
rm -rf "$dest/unpack"
echo "FreeType source: $(basename "$src") in $dest/freetype"
