# Sourced by the Wine scripts: the environment every Wine call of a build tree uses.
# Needs VONARI_BUILD_DIR (the build tree); each build tree has its own prefix.
: "${VONARI_BUILD_DIR:?VONARI_BUILD_DIR must name the build tree}"
# Desktop N (VONARI_DESKTOP, 0 when unset) is a session of its own: prefix,
# display and wineserver, so tests that show windows can run two at once.
VONARI_DESKTOP="${VONARI_DESKTOP:-0}"
case "$VONARI_DESKTOP" in
    0) desktop_suffix="" ;;
    [1-9]) desktop_suffix="-$VONARI_DESKTOP" ;;
    *) echo "VONARI_DESKTOP must be a digit, not '$VONARI_DESKTOP'" >&2; return 2 2>/dev/null || exit 2 ;;
esac
export VONARI_DESKTOP
export WINEPREFIX="${VONARI_WINEPREFIX:-$VONARI_BUILD_DIR/wineprefix$desktop_suffix}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINELOADER=/usr/lib/wine/wine64
export WINESERVER=/usr/lib/wine/wineserver64
export WINEARCH=win64
export LANG=zh_CN.UTF-8
export LC_ALL=zh_CN.UTF-8
VONARI_SESSION_DIR="$VONARI_BUILD_DIR/wine-session$desktop_suffix"
if [ -z "${VONARI_KEEP_DISPLAY:-}" ] && [ -f "$VONARI_SESSION_DIR/display" ]; then
    DISPLAY=":$(cat "$VONARI_SESSION_DIR/display")"
    export DISPLAY
fi
