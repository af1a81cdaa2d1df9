#!/usr/bin/env bash
# Regenerates the expected output (name.out) of every corpus program (name.pas) in the folder given, by
# default the corpus beside this script, with the Free Pascal compiler in its Delphi mode and this folder's
# scriptrt unit. Usage: make-expected.sh [corpus-folder]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
corpus=$(cd "${1:-$here/..}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for source in "$corpus"/*.pas; do
  name=$(basename "$source" .pas)
  if ! fpc -Mdelphi -v0 -Fu"$here" -FU"$work" -FE"$work" "$source" >"$work/$name.log" 2>&1; then
    echo "$name: does not compile with fpc" >&2
    grep -i 'error' "$work/$name.log" >&2 || true
    status=1
    continue
  fi
  "$work/$name" >"$corpus/$name.out"
done
exit $status
