#!/usr/bin/env bash
# Starts or stops the Wine sessions of one build tree. Each desktop has its own
# prefix (made once), its own Xvfb display and its own wineserver; tests that
# show windows take turns on a desktop, so three desktops run three such suites
# at once. Stops only what it started.
#   wine-session.sh start|stop BUILD_DIR
# VONARI_DESKTOPS: how many desktops start (default 3; run.sh needs one).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cmd="${1:?usage: wine-session.sh start|stop BUILD_DIR}"
VONARI_BUILD_DIR="$(cd "${2:?usage: wine-session.sh start|stop BUILD_DIR}" && pwd)"
export VONARI_BUILD_DIR
# Wine takes only an absolute prefix.
if [ -n "${VONARI_WINEPREFIX:-}" ]; then
    mkdir -p "$VONARI_WINEPREFIX"
    VONARI_WINEPREFIX="$(cd "$VONARI_WINEPREFIX" && pwd)"
    export VONARI_WINEPREFIX
fi
desktops="${VONARI_DESKTOPS:-3}"
# A prefix named by the caller is one desktop's.
if [ -n "${VONARI_WINEPREFIX:-}" ]; then desktops=1; fi
case "$desktops" in [1-9]) ;; *) echo "VONARI_DESKTOPS must be 1-9" >&2; exit 2 ;; esac
log() { printf '[wine-session] %s\n' "$*" >&2; }

# The environment of desktop $1 (prefix, session folder, display).
use_desktop() {
    export VONARI_DESKTOP="$1"
    VONARI_KEEP_DISPLAY=1 . "$here/wine-env.sh"
}

prefix_stamp() { cat "$here/wine-prefix.reg.py" "$here/wine-env.sh" | sha256sum | cut -c1-16; }

# Desktop N>0 starts from a copy of desktop 0's prefix: quicker than a second
# wineboot -i, and the same settings and fonts.
copy_prefix() {
    local from="$1" stamp="$WINEPREFIX/.vonari-prefix" want
    want="$(prefix_stamp)"
    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then return 0; fi
    log "copying the Wine prefix to $WINEPREFIX"
    rm -rf "$WINEPREFIX"
    cp -a "$from" "$WINEPREFIX"
}

make_prefix() {
    local stamp="$WINEPREFIX/.vonari-prefix" want
    want="$(prefix_stamp)"
    mkdir -p "$VONARI_SESSION_DIR"
    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then return 0; fi
    log "creating Wine prefix $WINEPREFIX"
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    env -u DISPLAY "$WINELOADER" wineboot -i >/dev/null 2>&1 </dev/null
    python3 "$here/wine-prefix.reg.py" "$VONARI_SESSION_DIR/prefix.reg"
    env -u DISPLAY "$WINELOADER" regedit /S "$(winepath_w "$VONARI_SESSION_DIR/prefix.reg")" >/dev/null 2>&1 </dev/null
    local fonts="$WINEPREFIX/drive_c/windows/Fonts"
    mkdir -p "$fonts"
    # Only marlett from Wine's own fonts: the full set broke Chinese in Rich Edit.
    ln -sf /usr/share/wine/fonts/marlett.ttf "$fonts/marlett.ttf"
    ln -sf /usr/share/fonts/truetype/wqy/wqy-microhei.ttc "$fonts/wqy-microhei.ttc"
    "$WINESERVER" -w
    echo "$want" > "$stamp"
}

# A story that writes the program into the prefix's Run key takes it out
# again at its end; one cut short (killed, timed out) leaves it there, and
# wineboot would start that copy with the session, where it holds the
# program's single-copy mutexes and every later start exits as a second copy.
# (A wineserver already running keeps its own copy and writes that back.)
forget_run_value() {
    local reg="$WINEPREFIX/user.reg"
    [ -f "$reg" ] || return 0
    python3 - "$reg" <<'PY'
import sys
path = sys.argv[1]
with open(path, encoding="utf-8", errors="surrogateescape") as f:
    lines = f.readlines()
out, in_run, dropped = [], False, False
for line in lines:
    if line.startswith("["):
        in_run = line.startswith("[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Run]")
    if in_run and line.startswith('"Vonari"='):
        dropped = True
        continue
    out.append(line)
if dropped:
    with open(path, "w", encoding="utf-8", errors="surrogateescape") as f:
        f.writelines(out)
    print("[wine-session] dropped a Run value left by a cut-short run", file=sys.stderr)
PY
}

winepath_w() { printf 'Z:%s' "$(printf '%s' "$1" | tr '/' '\\')"; }

start_xvfb() {
    local pidf="$VONARI_SESSION_DIR/xvfb.pid" dispf="$VONARI_SESSION_DIR/display"
    if [ -f "$pidf" ] && kill -0 "$(cat "$pidf")" 2>/dev/null; then return 0; fi
    local fifo="$VONARI_SESSION_DIR/displayfd"
    rm -f "$fifo"; mkfifo "$fifo"
    setsid Xvfb -displayfd 3 -screen 0 1280x960x24 -nolisten tcp -noreset \
        3>"$fifo" >"$VONARI_SESSION_DIR/xvfb.log" 2>&1 </dev/null &
    echo $! > "$pidf"
    local n
    read -r n < "$fifo"
    rm -f "$fifo"
    echo "$n" > "$dispf"
    log "Xvfb on :$n"
}

start_desktop() {
    mkdir -p "$VONARI_SESSION_DIR"
    # VONARI_USE_DESKTOP: run on the caller's own display instead of an Xvfb.
    if [ -z "${VONARI_USE_DESKTOP:-}" ]; then
        start_xvfb
        export DISPLAY=":$(cat "$VONARI_SESSION_DIR/display")"
    fi
    forget_run_value
    # A persistent wineserver, with its output away from the tests' pipes.
    "$WINESERVER" -p >/dev/null 2>&1 </dev/null
    "$WINELOADER" wineboot >/dev/null 2>&1 </dev/null
}

stop_desktop() {
    if [ -f "$WINEPREFIX/system.reg" ]; then "$WINESERVER" -k >/dev/null 2>&1 || true; fi
    local pidf="$VONARI_SESSION_DIR/xvfb.pid"
    if [ -f "$pidf" ]; then
        kill "$(cat "$pidf")" 2>/dev/null || true
        rm -f "$pidf" "$VONARI_SESSION_DIR/display"
    fi
}

case "$cmd" in
start)
    # Every prefix is whole before any session starts: a copy is taken from
    # a prefix no wineserver is writing.
    use_desktop 0
    make_prefix
    first="$WINEPREFIX"
    for ((n = 1; n < desktops; n++)); do
        use_desktop "$n"
        copy_prefix "$first"
    done
    for ((n = 0; n < desktops; n++)); do
        use_desktop "$n"
        start_desktop
    done
    ;;
stop)
    for ((n = 0; n <= 9; n++)); do
        use_desktop "$n"
        if [ "$n" -gt 0 ] && [ ! -d "$WINEPREFIX" ]; then continue; fi
        stop_desktop
    done
    ;;
*) echo "usage: wine-session.sh start|stop BUILD_DIR" >&2; exit 2 ;;
esac
