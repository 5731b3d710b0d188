#!/usr/bin/env bash
# Starts the tests' own X display and wineserver for the tests' prefix, making the prefix on
# first use, or stops both.
# wine.sh start|stop WINE64; WINEPREFIX and WINESERVER come from the environment.
#
# Wine draws console windows only on an X display, and the desktop process that the first
# window starts keeps the display it found: every test therefore runs with the display that
# this script starts (Xvfb, a virtual one; no display of the machine is used), whose number
# it writes to $WINEPREFIX.display.
action=${1:?usage: wine.sh start|stop WINE64}
wine64=${2:?usage: wine.sh start|stop WINE64}
: "${WINEPREFIX:?}" "${WINESERVER:?}"
# shellcheck source-path=SCRIPTDIR source=../harness.sh
source "$(dirname "$0")/../harness.sh"
display_file=$WINEPREFIX.display
xvfb_file=$WINEPREFIX.xvfb

# Ends the X server that an earlier start recorded, if it still runs.
stop_display() {
    local pid
    pid=$(cat "$xvfb_file" 2>/dev/null) || return 0
    if [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = Xvfb ]; then
        kill "$pid"
    fi
    rm -f "$xvfb_file" "$display_file"
}

case $action in
start)
    mkdir -p "$WINEPREFIX"
    # A run cut short may have left its wineserver, whose desktop would draw on a display
    # that is gone, and its X server.
    "$WINESERVER" -k </dev/null >/dev/null 2>&1
    stop_display
    # -displayfd picks a free display number and writes it once the server takes
    # connections. Detached from CTest's pipes, as wineserver is below.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" </dev/null >"$WINEPREFIX.xvfb.log" 2>&1 &
    echo $! >"$xvfb_file"
    while [ ! -s "$display_file" ] && kill -0 "$(cat "$xvfb_file")" 2>/dev/null; do
        sleep 0.1
    done
    if [ ! -s "$display_file" ]; then
        cat "$WINEPREFIX.xvfb.log"
        fail "Xvfb did not start"
        finish "wine $action"
    fi
    DISPLAY=:$(cat "$display_file")
    export DISPLAY
    # Detached and with no pipe of CTest's open, so that CTest does not wait for it. It
    # refuses to start when one is running for the prefix already, which will do as well.
    "$WINESERVER" -p </dev/null >/dev/null 2>&1
    # The first run makes the prefix, which takes some seconds; later runs find it made.
    if "$wine64" cmd.exe /c exit </dev/null >"$WINEPREFIX.log" 2>&1; then
        pass
    else
        cat "$WINEPREFIX.log"
        fail "wine cannot run cmd.exe in $WINEPREFIX"
    fi
    # Console windows draw in a Japanese font (fonts-ipafont-gothic): in wine's own, a Latin
    # one, every kana and kanji is a box.
    if "$wine64" reg add 'HKCU\Console' /v FaceName /t REG_SZ /d IPAGothic /f </dev/null >>"$WINEPREFIX.log" 2>&1; then
        pass
    else
        cat "$WINEPREFIX.log"
        fail "wine cannot set the consoles' font"
    fi
    ;;
stop)
    "$WINESERVER" -k </dev/null >/dev/null 2>&1
    stop_display
    pass
    ;;
*)
    fail "usage: wine.sh start|stop WINE64"
    ;;
esac
finish "wine $action"
