#!/usr/bin/env bash
# Creates and configures a Wine prefix once: WINEPREFIX must be set.
# Usage: tools/wine-prefix.sh [--test]
#   --test  also settings for unattended runs under Xvfb: no crash dialog, unmanaged windows.
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX must be set}"
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
marker="$WINEPREFIX/.corvane-ready"
mode=${1:-}
[ -f "$marker" ] && [ "$(cat "$marker")" = "v3 $mode" ] && exit 0

echo "Preparing the Wine prefix in $WINEPREFIX (once)..." >&2
mkdir -p "$WINEPREFIX"
wineserver -k >/dev/null 2>&1 || true  # a persistent server left running would keep "wineserver -w" waiting
wineboot -i >/dev/null 2>&1 || true
wineserver -w

# The Windows faces real forms name: Wine's own fonts under their Windows names, and metric-compatible
# Liberation faces for the TrueType ones.
mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
# (package fonts-wine: without it every face silently falls back to one TrueType face).
cp -f /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" ||
  { echo "Wine's fonts are missing from /usr/share/wine/fonts (package fonts-wine)" >&2; exit 1; }
reg() { wine reg add "$@" /f >/dev/null 2>&1; }
reg 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /t REG_SZ /d 'Liberation Sans'
reg 'HKCU\Software\Wine\Fonts\Replacements' /v 'Courier New' /t REG_SZ /d 'Liberation Mono'
reg 'HKCU\Software\Wine\Fonts\Replacements' /v 'Times New Roman' /t REG_SZ /d 'Liberation Serif'
if [ "$mode" = --test ]; then
  reg 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0
  reg 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N
  # The default printer is a PostScript printer on FILE: (no CUPS needed), installed by a program of the
  # Windows build, which test.sh builds before it prepares the prefix. CORVANE_WINE_PRINTER names another
  # build's copy of the program.
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  printer=${CORVANE_WINE_PRINTER:-$root/build/windows/tools/wine-printer/wine-printer.exe}
  [ -f "$printer" ] || { echo "$printer is missing: build the Windows build first" >&2; exit 1; }
  wine "$printer" "Z:$root/tools/wine-printer/corvane.ppd" ||
    { echo "could not install the test printer" >&2; exit 1; }
fi
wineserver -w
echo "v3 $mode" > "$marker"
