#!/usr/bin/env bash
# Runs one Windows executable under Wine with the build tree's prefix, display,
# locale and a time limit. CMake uses it as the cross-compiling emulator.
set -u
exe="${1:?usage: wine-run.sh program.exe [args...]}"
shift
if [ -z "${VONARI_BUILD_DIR:-}" ]; then
    # Under CTest the working directory lies inside the build tree.
    d="$(cd "$(dirname "$exe")" && pwd)"
    while [ "$d" != "/" ] && [ ! -f "$d/CMakeCache.txt" ]; do d="$(dirname "$d")"; done
    [ -f "$d/CMakeCache.txt" ] || { echo "wine-run: cannot find the build tree of $exe" >&2; exit 2; }
    VONARI_BUILD_DIR="$d"
fi
# Wine takes only an absolute prefix, and the prefix lies in the build tree.
VONARI_BUILD_DIR="$(cd "$VONARI_BUILD_DIR" && pwd)" ||
    { echo "wine-run: no build tree at $VONARI_BUILD_DIR" >&2; exit 2; }
if [ -n "${VONARI_WINEPREFIX:-}" ]; then
    VONARI_WINEPREFIX="$(cd "$VONARI_WINEPREFIX" && pwd)" || exit 2
    export VONARI_WINEPREFIX
fi
export VONARI_BUILD_DIR
. "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
if [ ! -f "$VONARI_SESSION_DIR/display" ] || [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "wine-run: no Wine session for $VONARI_BUILD_DIR; run scripts/wine-session.sh start first" >&2
    exit 2
fi
limit="${VONARI_TIME_LIMIT:-300}"

# Wine starts its own processes on demand (the desktop's explorer.exe, rpcss,
# ...) from whichever program first needs them, and they inherit that
# program's output. They outlive it, so a caller that reads the output to its
# end (CTest, "$(...)") would wait for them, not for the program: a suite that
# passed in seconds then timed out. The program writes to files of ours
# instead, passed on as it runs and until it ends.
outs="$(mktemp -d "${TMPDIR:-/tmp}/wine-run.XXXXXX")" || exit 2
: >"$outs/out"; : >"$outs/err"
timeout -k 10 "$limit" "$WINELOADER" "$exe" "$@" <&0 >"$outs/out" 2>"$outs/err" &
pid=$!
trap 'kill -TERM "$pid" 2>/dev/null' TERM INT HUP
tail -q -n +1 -s 0.2 -f --pid="$pid" "$outs/out" &
out_tail=$!
tail -q -n +1 -s 0.2 -f --pid="$pid" "$outs/err" >&2 &
err_tail=$!
status=0
wait "$pid" || status=$?
# A signal ends the first wait early; the program may still be ending.
while kill -0 "$pid" 2>/dev/null; do wait "$pid" || status=$?; done
wait "$out_tail" "$err_tail"
rm -rf "$outs"
exit "$status"
