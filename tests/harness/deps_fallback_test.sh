#!/usr/bin/env bash
# Which source version the dependency build takes when Debian's archive no
# longer has the pinned one. Runs on the build machine, without the archive.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/../../scripts/deps/fallback.sh"

failures=0
# check NAME PINNED "ARCHIVE VERSIONS" "EXPECTED ORDER"
check() {
    local got
    got="$(printf '%s\n' $3 | fallback_order "$2" | tr '\n' ' ' | sed 's/ $//')"
    if [ "$got" != "$4" ]; then
        printf 'FAILED %s: pinned %s, archive [%s]\n  expected [%s]\n  got      [%s]\n' \
            "$1" "$2" "$3" "$4" "$got"
        failures=$((failures + 1))
    fi
}

check "a security update of the same release comes first" \
    4.6.1-2 "3.4.1-2 4.6.1-2+deb13u1 4.7.0-1" "4.6.1-2+deb13u1 4.7.0-1"
check "newest revision of the same release first, then newer releases, nearest first" \
    2.0.1-3 "2.0.1-4 2.0.1-3+deb13u2 3.10.0-1 2.9.0-1 2.0.1-3+deb13u1" \
    "2.0.1-4 2.0.1-3+deb13u2 2.0.1-3+deb13u1 2.9.0-1 3.10.0-1"
check "an older release is never taken" \
    4.6.1-2 "3.4.1-2 4.5.0-1" ""
check "the pinned version itself and repeats are left out" \
    1.1.0-3 "1.1.0-3 1.1.0-4 1.1.0-4" "1.1.0-4"
check "Debian revisions with +debNuM and ~ order as Debian orders them" \
    7.88.1-10+deb12u15 "7.88.1-10+deb12u14 7.88.1-10+deb12u16 7.88.1-10+deb12u100 7.88.1-11~bpo12+1" \
    "7.88.1-11~bpo12+1 7.88.1-10+deb12u100 7.88.1-10+deb12u16 7.88.1-10+deb12u14"
check "an epoch belongs to the same upstream release" \
    1.2.0-6+deb12u1 "1:1.2.0-7 1.2.0-6" "1:1.2.0-7 1.2.0-6"
check "nothing else in the archive" 1.12.1-0.2 "1.12.1-0.2" ""

[ "$failures" = 0 ] && echo "all cases passed"
exit "$failures"
