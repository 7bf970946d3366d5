# Sourced by the Wine scripts: the environment every Wine call of a build tree uses.
# Needs VONARI_BUILD_DIR (the build tree); each build tree has its own prefix.
: "${VONARI_BUILD_DIR:?VONARI_BUILD_DIR must name the build tree}"
export WINEPREFIX="${VONARI_WINEPREFIX:-$VONARI_BUILD_DIR/wineprefix}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINELOADER=/usr/lib/wine/wine64
export WINESERVER=/usr/lib/wine/wineserver64
export WINEARCH=win64
export LANG=zh_CN.UTF-8
export LC_ALL=zh_CN.UTF-8
VONARI_SESSION_DIR="$VONARI_BUILD_DIR/wine-session"
if [ -z "${VONARI_KEEP_DISPLAY:-}" ] && [ -f "$VONARI_SESSION_DIR/display" ]; then
    DISPLAY=":$(cat "$VONARI_SESSION_DIR/display")"
    export DISPLAY
fi
