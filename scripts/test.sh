#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine if needed, builds everything and runs every
# test under Wine on a private X display.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VONARI_BUILD_DIR:-$root/build}"
# Either form will do; Wine needs the absolute one.
mkdir -p "$build"
build="$(cd "$build" && pwd)"

"$root/scripts/bootstrap.sh"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" -- -k 0

"$root/scripts/wine-session.sh" start "$build"
trap '"$root/scripts/wine-session.sh" stop "$build"' EXIT

status=0
# The window suites mostly wait for the program: one on each desktop and the
# others beside them, however few the cores.
jobs="$(nproc)"
if [ "$jobs" -lt 5 ]; then jobs=5; fi
(cd "$build" && ctest --output-on-failure --timeout 600 -j "$jobs") || status=$?
exit $status
