#!/usr/bin/env bash
# Builds Corvane Report and starts it under Wine on the user's display, in a Wine prefix of its own under
# $XDG_DATA_HOME/corvane-report/ (settings persist there). File arguments are handed over as Windows paths.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# File arguments are relative to where the user is, so they are made absolute before leaving it.
files=()
for a in "$@"; do
  if [ -e "$a" ]; then files+=("$(realpath "$a")"); else files+=("$a"); fi
done
cd "$root"
tools/deps.sh
# The program a user runs is an optimised build of its own; the tests keep their debug build.
[ -f build/release/build.ninja ] ||
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANE_TESTS=OFF \
    -DCMAKE_TOOLCHAIN_FILE="$root/tools/mingw-w64.cmake" >/dev/null
# The program with its base package, and the sample packages a user may install from build/release/bin.
cmake --build build/release --target corvane CorvaneSamples CorvaneSamples2

export WINEPREFIX="${XDG_DATA_HOME:-$HOME/.local/share}/corvane-report/prefix"
export WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="
tools/wine-prefix.sh

args=()
for a in "${files[@]}"; do
  if [ -e "$a" ]; then
    args+=("$(winepath -w "$a" 2>/dev/null)")
  else
    args+=("$a")
  fi
done
exec wine "$root/build/release/src/ide/corvane.exe" "${args[@]}"
