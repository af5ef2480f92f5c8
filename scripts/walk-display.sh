#!/usr/bin/env bash
# A virtual display with a window manager, for walking the program by hand
# (make deps WALK_TOOLS=1 installs what it needs):
#   scripts/walk-display.sh start :7 1280x800   Xvfb and openbox on :7
#   scripts/walk-display.sh shot :7 file.png     the whole screen as a PNG
#   scripts/walk-display.sh stop :7
# Drive it with xdotool (DISPLAY=:7 xdotool search --name Zelmont ...).
set -euo pipefail
cmd="${1:?start, shot or stop}"; disp="${2:?display, e.g. :7}"
state="/tmp/zelmont-walk${disp#:}"
case "$cmd" in
  start)
    size="${3:-1280x800}"
    mkdir -p "$state"
    # The screen is kept in the file Xvfb_screen0 of the state folder.
    Xvfb "$disp" -screen 0 "${size}x24" -fbdir "$state" -nolisten tcp >"$state/xvfb.log" 2>&1 &
    echo $! >"$state/xvfb.pid"
    for _ in $(seq 50); do DISPLAY="$disp" xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    DISPLAY="$disp" openbox >"$state/openbox.log" 2>&1 &
    echo $! >"$state/openbox.pid"
    # A window mapped before the window manager runs is taken over where it
    # stands, its title bar above the screen: wait until openbox manages.
    for _ in $(seq 50); do
      DISPLAY="$disp" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
      sleep 0.1
    done
    echo "DISPLAY=$disp ($size) with openbox"
    ;;
  shot)
    # What the screen shows: Xvfb's screen file. (The server's image of
    # the root window leaves every Qt window but the first black, and a
    # window's own image is that black wherever another window overlaps
    # it: a list under a stay-on-top window looked unpainted in them.)
    out="${3:?file.png}"
    [ -f "$state/Xvfb_screen0" ] || { echo "walk-display.sh: no screen file: start $disp with this script" >&2; exit 1; }
    xwdtopnm "$state/Xvfb_screen0" 2>/dev/null | pnmtopng >"$out"
    ;;
  stop)
    for p in openbox xvfb; do
      [ -f "$state/$p.pid" ] && kill "$(cat "$state/$p.pid")" 2>/dev/null || true
    done
    rm -rf "$state"
    ;;
  *) echo "walk-display.sh: start, shot or stop" >&2; exit 2 ;;
esac
