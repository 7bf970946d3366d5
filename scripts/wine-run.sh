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
exec timeout -k 10 "$limit" "$WINELOADER" "$exe" "$@"
