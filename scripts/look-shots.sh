#!/usr/bin/env bash
# Pictures of the skinned windows for the look checks: runs the build's
# look_shots and aux_shots tools in the build's Wine session and lists the PNG files they saved
# (BUILD_DIR/look-shots unless a folder is given).
#   look-shots.sh BUILD_DIR [OUT_DIR]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(cd "${1:?usage: look-shots.sh BUILD_DIR [OUT_DIR]}" && pwd)"
tool="$build/tests/look/look_shots.exe"
[ -f "$tool" ] || { echo "look-shots: build the look_shots target first ($tool)" >&2; exit 2; }
# The account and auxiliary windows have a tool of their own.
aux="$build/tests/auxwindows/aux_shots.exe"
args=()
if [ -n "${2:-}" ]; then
    mkdir -p "$2"
    args+=("Z:$(cd "$2" && pwd | tr '/' '\\')")
fi
status=0
VONARI_BUILD_DIR="$build" "$here/wine-run.sh" "$tool" "${args[@]}" || status=$?
if [ -f "$aux" ]; then
    VONARI_BUILD_DIR="$build" "$here/wine-run.sh" "$aux" "${args[@]}" || status=$?
fi
exit "$status"
