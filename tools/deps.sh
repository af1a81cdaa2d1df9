#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need, when any is missing.
# Usage: tools/deps.sh [extra package ...]
set -euo pipefail
packages=(
  wine wine64 g++-mingw-w64-x86-64-posix mingw-w64-tools cmake ninja-build ccache g++ googletest
  xvfb x11-apps fonts-liberation fonts-wine zlib1g-dev libz-mingw-w64-dev ghostscript poppler-utils emf2svg librsvg2-bin imagemagick lua5.4
  unixodbc libsqliteodbc sqlite3 libxml2-utils postgresql odbc-postgresql binutils-mingw-w64-i686 icoutils python3 libwine-dev
  "$@"
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
