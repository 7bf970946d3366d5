#!/usr/bin/env bash
# Builds mobile/mobile.sqlite for the program folder: fetches libphonenumber's
# data (cached outside the work tree), turns it into the location tables, and
# keys the result with the program's own SQLCipher build under Wine.
#   build-mobile-db.sh BUILD_DIR KEYDB_TOOL SERVICE_INI PLAIN_OUT KEYED_OUT
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$1" tool="$2" settings="$3" plain="$4" out="$5"
resources="$("$here/fetch-libphonenumber.sh")"
python3 "$here/make_mobile_db.py" "$resources" "$plain"
mkdir -p "$(dirname "$out")"
win() { printf 'Z:%s' "$1"; }
# The numbers every build must answer, through the program's own lookup.
"$here/../../tools/wine-tool.sh" "$build" "$tool" \
    "$(win "$settings")" "$(win "$plain")" "$(win "$out")" \
    "13901012345=北京" "13802412345=广东广州" "13510012345=广东深圳" \
    "01012345678=北京" "075512345678=广东深圳" "02112345678=上海"
