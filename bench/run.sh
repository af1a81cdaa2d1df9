#!/usr/bin/env bash
# Builds the named benchmark sets (every set when none is named) in release mode and runs them.
# Each prints one line per case: its name, the figures and ratio=X against the baseline of the same run.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
tools/deps.sh
dir=build/bench
[ -f "$dir/build.ninja" ] || cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANE_TESTS=OFF >/dev/null
sets=("$@")
if [ ${#sets[@]} -eq 0 ]; then
  for d in bench/*/; do
    d=$(basename "$d")
    [ "$d" = support ] || sets+=("$d")
  done
fi
for s in "${sets[@]}"; do
  [ -d "bench/$s" ] || { echo "no benchmark set '$s'" >&2; exit 2; }
  cmake --build "$dir" --target "bench_$s" >/dev/null
  echo "== $s"
  "$dir/bench/bench_$s"
done
