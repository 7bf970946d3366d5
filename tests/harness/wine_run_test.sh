#!/usr/bin/env bash
# wine-run.sh ends with the program it runs and passes on its output and status,
# even when the program leaves a process of its own running (as Wine's desktop
# and services are, started by whichever program first needs them).
#   wine_run_test.sh BUILD_DIR
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
export VONARI_BUILD_DIR="${1:?usage: wine_run_test.sh BUILD_DIR}"
export VONARI_TIME_LIMIT=120
run="$root/scripts/wine-run.sh"
failed=0
fail() { printf 'FAILED: %s\n' "$*"; failed=1; }

# A child that outlives the program, holding the program's error output. The
# count is odd enough to find and end only our own.
marker="ping.exe -n 97 127.0.0.1"
out="$("$run" cmd /c 'start /b ping -n 97 127.0.0.1 >nul & echo started' 2>&1)"
rc=$?
out="${out//$'\r'/}"
[ "$rc" = 0 ] || fail "status $rc for a program that ended well"
[ "$out" = "started" ] || fail "output [$out], not [started]"
if pgrep -f "$marker" >/dev/null; then
    : # the capture ended while the child still ran: it did not wait for it
else
    fail "the child had ended before the output did: the run waited for it, or never started it"
fi
pkill -f "$marker" 2>/dev/null

# The status, and the two outputs kept apart.
"$run" cmd /c 'exit 7' >/dev/null 2>&1
rc=$?
[ "$rc" = 7 ] || fail "status $rc, not 7"
err="$("$run" cmd /c 'echo to-stderr 1>&2' 2>&1 >/dev/null)"
err="$(printf '%s' "${err//$'\r'/}" | sed 's/ *$//')"
[ "$err" = "to-stderr" ] || fail "error output [$err], not [to-stderr]"
out="$("$run" cmd /c 'echo to-stderr 1>&2' 2>/dev/null)"
[ -z "${out//$'\r'/}" ] || fail "error output reached standard output: [$out]"

[ "$failed" = 0 ] && echo passed
exit "$failed"
