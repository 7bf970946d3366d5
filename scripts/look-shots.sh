#!/usr/bin/env bash
# Pictures of the skinned windows for the look checks: runs the build's
# look_shots tool in the build's Wine session and lists the PNG files it saved
# (BUILD_DIR/look-shots unless a folder is given).
#   look-shots.sh BUILD_DIR [OUT_DIR]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(cd "${1:?usage: look-shots.sh BUILD_DIR [OUT_DIR]}" && pwd)"
tool="$build/tests/look/look_shots.exe"
[ -f "$tool" ] || { echo "look-shots: build the look_shots target first ($tool)" >&2; exit 2; }
args=()
if [ -n "${2:-}" ]; then
    mkdir -p "$2"
    args+=("Z:$(cd "$2" && pwd | tr '/' '\\')")
fi
VONARI_BUILD_DIR="$build" "$here/wine-run.sh" "$tool" "${args[@]}"
