#!/usr/bin/env bash
# Builds the named benchmark sets (every set when none is named) in release mode and runs them.
# Each prints one line per case: its name, the figures and ratio=X against the baseline of the same run.
# Native sets run here; Windows sets (a WINDOWS file in their folder) are built with mingw-w64 and run under
# Wine and Xvfb in the test environment (tools/test-env.sh).
# CORVANE_JOBS caps the parallel builds (default: every processor).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
tools/deps.sh
export CCACHE_BASEDIR="$root"
# Debug information names the folder it was compiled in; without this the cache would hash that folder in
# and a second checkout (a worktree) would compile everything again.
export CCACHE_NOHASHDIR=1
jobs=${CORVANE_JOBS:-$(nproc)}
native_dir=build/bench
windows_dir=build/bench-windows
sets=("$@")
if [ ${#sets[@]} -eq 0 ]; then
  for d in bench/*/; do
    d=$(basename "$d")
    [ "$d" = support ] || sets+=("$d")
  done
fi
env_started=
for s in "${sets[@]}"; do
  [ -d "bench/$s" ] || { echo "no benchmark set '$s'" >&2; exit 2; }
  if [ -f "bench/$s/WINDOWS" ]; then
    [ -f "$windows_dir/build.ninja" ] || cmake -S . -B "$windows_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCORVANE_TESTS=OFF -DCMAKE_TOOLCHAIN_FILE="$root/tools/mingw-w64.cmake" >/dev/null
    cmake --build "$windows_dir" -j "$jobs" --target "bench_$s" >/dev/null
    if [ -z "$env_started" ]; then
      set +u
      source tools/test-env.sh
      set -u
      env_started=1
    fi
    echo "== $s (Windows, under Wine)"
    tools/wine-run "$windows_dir/bench/bench_$s.exe"
  else
    [ -f "$native_dir/build.ninja" ] || cmake -S . -B "$native_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCORVANE_TESTS=OFF >/dev/null
    cmake --build "$native_dir" -j "$jobs" --target "bench_$s" >/dev/null
    echo "== $s"
    "$native_dir/bench/bench_$s"
  fi
done
