# Sourced by test.sh: the environment for the Windows tests. A throw-away Wine prefix in the build folder,
# made once, one Xvfb and a persistent wineserver for the whole run. Defines test_env_stop.
export WINEPREFIX="$root/build/wine-prefix"
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WAYLAND_DISPLAY
export CUPS_SERVER=/nonexistent  # only the prefix's own file printer, never the machine's printers
# Sound goes to ALSA's null device, so the media player's tests play without a sound card.
[ -f /usr/share/alsa/alsa.conf ] && export ALSA_CONFIG_PATH="/usr/share/alsa/alsa.conf:$root/tools/alsa-null.conf"

display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done

# tools/wine-run notes here each program it had to start twice.
export WINE_RUN_RETRIES="$root/build/wine-run-retries.log"
: >"$WINE_RUN_RETRIES"

tools/wine-prefix.sh --test || { kill "$xvfb_pid"; return 1; }
wineserver -p
# Start Wine's background processes (services, the desktop) now, away from ctest's output pipes: started by
# the first test they would inherit its pipe and keep ctest waiting for them.
wine "$root/build/windows/tests/win_tests.exe" --gtest_filter='WindowTest.*' </dev/null >/dev/null 2>&1 || true

test_env_stop() {
  wineserver -k >/dev/null 2>&1
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
}
trap test_env_stop EXIT
