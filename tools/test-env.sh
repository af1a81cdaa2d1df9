# Sourced by test.sh: the environment for the Windows tests. A throw-away Wine prefix in the build folder,
# made once, one Xvfb and a persistent wineserver for the whole run. Defines test_env_stop.
export WINEPREFIX="$root/build/wine-prefix"
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WAYLAND_DISPLAY

display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done

tools/wine-prefix.sh --test || { kill "$xvfb_pid"; return 1; }
wineserver -p

test_env_stop() {
  wineserver -k >/dev/null 2>&1
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
}
trap test_env_stop EXIT
