#!/usr/bin/env bash
# The soak: vonari.exe held for a long session against stand-ins on free
# ports (calls in a row, skin switches, logouts and logins), with what it
# holds before and after. Bounded, loopback only.
#   scripts/soak.sh [BUILD_DIR] [CALLS] [SKIN_SWITCHES] [LOGIN_CYCLES]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
calls="${2:-200}"
switches="${3:-100}"
cycles="${4:-20}"
cmake --build "$build" --target soak_bench
# A session already running answers 2.
VONARI_DESKTOPS=1 scripts/wine-session.sh start "$build" || true
run_dir="$(mktemp -d "${TMPDIR:-/tmp}/vonari-soak.XXXXXX")"
trap 'rm -rf "$run_dir"' EXIT
VONARI_BUILD_DIR="$PWD/$build" VONARI_TIME_LIMIT="${VONARI_TIME_LIMIT:-3600}" \
    python3 services/standins.py run --run-dir "$run_dir" \
    --account-port 0 --conference-port 0 --web-port 0 --web-https-port -1 --sip-port 0 --control-port 0 \
    -- scripts/wine-run.sh "$build/benchmarks/soak_bench.exe" "$calls" "$switches" "$cycles"
