#!/usr/bin/env bash
# Sets up the machine if needed, builds Vonari, starts the local service
# stand-ins and runs vonari.exe under Wine: on this desktop when there is one,
# else on a virtual display.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VONARI_BUILD_DIR:-$root/build}"
# Either form will do; Wine needs the absolute one.
mkdir -p "$build"
build="$(cd "$build" && pwd)"

"$root/scripts/bootstrap.sh"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build"

export VONARI_BUILD_DIR="$build"
session_started=0
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    echo "[run] using the display $DISPLAY"
    VONARI_DESKTOPS=1 VONARI_USE_DESKTOP=1 "$root/scripts/wine-session.sh" start "$build"
    session_started=1
    export VONARI_KEEP_DISPLAY=1
else
    VONARI_DESKTOPS=1 "$root/scripts/wine-session.sh" start "$build"
    session_started=1
    echo "[run] no desktop: running on the virtual display :$(cat "$build/wine-session/display")"
fi

services_started=0
cleanup() {
    if [ "$services_started" = 1 ]; then
        python3 "$root/services/standins.py" stop --run-dir "$build/services-run" >/dev/null 2>&1 || true
    fi
    if [ "$session_started" = 1 ]; then "$root/scripts/wine-session.sh" stop "$build"; fi
}
trap cleanup EXIT

# The stand-ins listen on the ports the shipped service.ini names; start
# waits until every one listens.
python3 "$root/services/standins.py" start --run-dir "$build/services-run" \
    --ca-dir "$build/dist/certs" --skins-dir "$build/online-skins"
services_started=1

. "$root/scripts/wine-env.sh"
cd "$build/dist"
# The stand-ins listen on 127.0.0.1 only: the SIP library must send from there
# too, whatever the machine's default interface is. Its other settings keep
# their defaults.
if [ ! -f sipvn.ini ]; then
    printf '[sip]\r\nlocal_address=127.0.0.1\r\n' > sipvn.ini
fi
echo "[run] starting vonari.exe"
status=0
"$WINELOADER" ./vonari.exe || status=$?
echo "[run] vonari.exe ended with $status"
exit $status
