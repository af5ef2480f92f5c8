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
    Xvfb "$disp" -screen 0 "${size}x24" -nolisten tcp >"$state/xvfb.log" 2>&1 &
    echo $! >"$state/xvfb.pid"
    for _ in $(seq 50); do DISPLAY="$disp" xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    DISPLAY="$disp" openbox >"$state/openbox.log" 2>&1 &
    echo $! >"$state/openbox.pid"
    echo "DISPLAY=$disp ($size) with openbox"
    ;;
  shot)
    out="${3:?file.png}"
    DISPLAY="$disp" xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$out"
    ;;
  stop)
    for p in openbox xvfb; do
      [ -f "$state/$p.pid" ] && kill "$(cat "$state/$p.pid")" 2>/dev/null || true
    done
    rm -rf "$state"
    ;;
  *) echo "walk-display.sh: start, shot or stop" >&2; exit 2 ;;
esac
