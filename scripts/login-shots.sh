#!/usr/bin/env bash
# Pictures of the login windows in their states: starts SIP, account and web
# stand-ins on free ports, runs the build's login_shots tool against them in
# the build's Wine session and lists the PNG files it saved
# (BUILD_DIR/login-shots unless a folder is given).
#   login-shots.sh BUILD_DIR [OUT_DIR]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(cd "${1:?usage: login-shots.sh BUILD_DIR [OUT_DIR]}" && pwd)"
tool="$build/tests/login/login_shots.exe"
[ -f "$tool" ] || { echo "login-shots: build the login_shots target first ($tool)" >&2; exit 2; }
run_dir="$build/tests/login/standins-shots"
python3 "$here/../services/standins.py" start --run-dir "$run_dir" --only account,web,sip \
    --account-port 0 --web-port 0 --web-https-port -1 --sip-port 0 --control-port 0
trap 'python3 "$here/../services/standins.py" stop --run-dir "$run_dir"' EXIT
if [ -n "${2:-}" ]; then
    mkdir -p "$2"
    export VONARI_SHOTS_DIR="Z:$(cd "$2" && pwd | tr '/' '\\')"
fi
VONARI_LOGIN_STANDINS='tests\login\standins-shots' VONARI_BUILD_DIR="$build" "$here/wine-run.sh" "$tool"
