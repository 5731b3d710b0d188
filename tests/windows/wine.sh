#!/usr/bin/env bash
# Starts wineserver for the tests' prefix, making the prefix on first use, or stops it.
# wine.sh start|stop WINE64; WINEPREFIX and WINESERVER come from the environment.
action=${1:?usage: wine.sh start|stop WINE64}
wine64=${2:?usage: wine.sh start|stop WINE64}
: "${WINEPREFIX:?}" "${WINESERVER:?}"
# shellcheck source-path=SCRIPTDIR source=../harness.sh
source "$(dirname "$0")/../harness.sh"
case $action in
start)
    mkdir -p "$WINEPREFIX"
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
    ;;
stop)
    "$WINESERVER" -k </dev/null >/dev/null 2>&1
    pass
    ;;
*)
    fail "usage: wine.sh start|stop WINE64"
    ;;
esac
finish "wine $action"
