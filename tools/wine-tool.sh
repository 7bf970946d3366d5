#!/usr/bin/env bash
# Runs a console tool of the build under Wine: no display, and a prefix of the
# build tree kept for tools, apart from the tests' session. Its own wineserver
# is started away from our output pipes and stopped afterwards.
#   wine-tool.sh BUILD_DIR TOOL.exe [ARGS...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
VONARI_BUILD_DIR="$(cd "${1:?usage: wine-tool.sh BUILD_DIR TOOL.exe [ARGS...]}" && pwd)"
shift
export VONARI_BUILD_DIR
export VONARI_WINEPREFIX="$VONARI_BUILD_DIR/wine-tools"
VONARI_KEEP_DISPLAY=1 . "$here/../scripts/wine-env.sh"
unset DISPLAY
mkdir -p "$WINEPREFIX"
exec 9>"$VONARI_BUILD_DIR/wine-tools.lock"
flock 9
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    "$WINELOADER" wineboot -i >/dev/null 2>&1 </dev/null
    "$WINESERVER" -w
fi
"$WINESERVER" -p >/dev/null 2>&1 </dev/null
"$WINELOADER" wineboot >/dev/null 2>&1 </dev/null
rc=0
timeout -k 10 300 "$WINELOADER" "$@" </dev/null || rc=$?
"$WINESERVER" -k >/dev/null 2>&1 || true
exit "$rc"
