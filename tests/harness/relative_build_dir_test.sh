#!/usr/bin/env bash
# The scripts take the build folder as a relative path too, as the commands in
# the docs give it (Wine itself wants an absolute prefix).
#   relative_build_dir_test.sh RELATIVE_BUILD_DIR   (run from the folder it is relative to)
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
rel="${1:?usage: relative_build_dir_test.sh RELATIVE_BUILD_DIR}"
case "$rel" in /*) echo "FAILED: $rel is not relative"; exit 1 ;; esac

# The driver lists the windows of a title nobody has: "[]" and status 1, which
# only a program that really ran under Wine prints.
out="$(VONARI_BUILD_DIR="$rel" VONARI_TIME_LIMIT=120 "$root/scripts/wine-run.sh" \
    "$rel/tests/tools/vprobe.exe" --list --title "no-such-window-$$" 2>&1)"
rc=$?
out="${out//$'\r'/}"
if [ "$rc" != 1 ] || [ "$out" != "[]" ]; then
    printf 'FAILED: wine-run.sh with VONARI_BUILD_DIR=%s: status %s, output:\n%s\n' "$rel" "$rc" "$out"
    exit 1
fi
echo "passed"
