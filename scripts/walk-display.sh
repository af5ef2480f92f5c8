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
    # A window mapped before the window manager runs is taken over where it
    # stands, its title bar above the screen: wait until openbox manages.
    for _ in $(seq 50); do
      DISPLAY="$disp" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
      sleep 0.1
    done
    echo "DISPLAY=$disp ($size) with openbox"
    ;;
  shot)
    # Xvfb leaves a Qt dialog, menu or second window black in the root's
    # image while the window's own image holds what it drew: each viewable
    # window's own image is pasted over the root's, bottom to top.
    out="${3:?file.png}"
    export DISPLAY="$disp"
    tmp="$(mktemp -d)"
    xwd -root -silent | xwdtopnm 2>/dev/null >"$tmp/screen.pnm"
    paste_window() {
      local info x y
      info="$(xwininfo -id "$1" 2>/dev/null)" || return 0
      grep -q IsViewable <<<"$info" || return 0
      x="$(awk '/Absolute upper-left X/{print $4}' <<<"$info")"
      y="$(awk '/Absolute upper-left Y/{print $4}' <<<"$info")"
      [ "$x" -ge 0 ] && [ "$y" -ge 0 ] || return 0
      xwd -id "$1" -silent 2>/dev/null | xwdtopnm 2>/dev/null >"$tmp/window.pnm" || return 0
      [ -s "$tmp/window.pnm" ] || return 0
      pnmpaste "$tmp/window.pnm" "$x" "$y" "$tmp/screen.pnm" >"$tmp/next.pnm" 2>/dev/null &&
        mv "$tmp/next.pnm" "$tmp/screen.pnm"
    }
    # Managed windows in their stacking order, then the menus and pop-ups
    # (override-redirect windows, bottom to top).
    for w in $(xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null | sed 's/.*# //; s/,//g'); do
      paste_window "$w"
    done
    for w in $(xwininfo -root -children | awk '/^ +0x/{print $1}' | tac); do
      xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' || continue
      paste_window "$w"
    done
    pnmtopng "$tmp/screen.pnm" >"$out"
    rm -rf "$tmp"
    ;;
  stop)
    for p in openbox xvfb; do
      [ -f "$state/$p.pid" ] && kill "$(cat "$state/$p.pid")" 2>/dev/null || true
    done
    rm -rf "$state"
    ;;
  *) echo "walk-display.sh: start, shot or stop" >&2; exit 2 ;;
esac
