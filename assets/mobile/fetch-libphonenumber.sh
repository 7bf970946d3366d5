#!/usr/bin/env bash
# Fetches Debian's libphonenumber source package once into a cache outside the
# work tree and prints the path of its "resources" folder (the geocoding and
# carrier data the number-location database is built from).
#   fetch-libphonenumber.sh [CACHE_DIR]
set -euo pipefail
version="8.12.57+ds-3"   # bookworm
upstream="${version%-*}"
cache="${1:-${VONARI_SRC_CACHE:-/var/cache/vonari/src}}/libphonenumber"
tree="$cache/libphonenumber-$upstream"
mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9
if [ ! -f "$tree/resources/geocoding/zh/86.txt" ]; then
    echo "fetching libphonenumber $version source from Debian" >&2
    rm -rf "$tree"
    (cd "$cache" && apt-get source -q "libphonenumber=$version" >/dev/null) || {
        echo "apt-get source libphonenumber=$version failed: needs a deb-src entry for bookworm" \
             "(scripts/bootstrap.sh writes one) and Debian's mirror" >&2
        exit 1
    }
fi
for f in geocoding/zh/86.txt carrier/zh/86.txt; do
    [ -f "$tree/resources/$f" ] || { echo "missing $tree/resources/$f" >&2; exit 1; }
done
printf '%s\n' "$tree/resources"
