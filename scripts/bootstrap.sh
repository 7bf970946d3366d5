#!/usr/bin/env bash
# Prepares a fresh Debian 12 machine for building and testing Vonari:
# Debian packages, the zh_CN.UTF-8 locale, source-package entries, and the
# Windows dependency libraries built from Debian's sources.
# Idempotent: a second run only checks what is already there.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

log() { printf '[bootstrap] %s\n' "$*" >&2; }

packages=$(grep -v '^\s*#' "$here/packages.txt" | grep -v '^\s*$' | tr '\n' ' ')

# Source entries: bookworm for most sources, trixie for the pinned newer ones.
# The trixie entry is source-only, so no binary package can come from it.
src_list=/etc/apt/sources.list.d/vonari-src.sources
want_src=$(cat <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian
Suites: trixie
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
)
need_update=0
if [ ! -f "$src_list" ] || [ "$(cat "$src_list")" != "$want_src" ]; then
    log "writing $src_list"
    printf '%s\n' "$want_src" | $SUDO tee "$src_list" >/dev/null
    need_update=1
fi

missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing="$missing $p"
done
stamp=/var/lib/apt/lists/vonari-updated
if [ "$need_update" = 1 ] || [ -n "$missing" ] || [ ! -f "$stamp" ]; then
    log "apt-get update"
    $SUDO apt-get update -q >/dev/null
    $SUDO touch "$stamp"
fi
if [ -n "$missing" ]; then
    log "installing:$missing"
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing >/dev/null
fi

# zh_CN.UTF-8: Chinese command lines and file names under Wine need it.
if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf8$'; then
    log "generating zh_CN.UTF-8"
    $SUDO sed -i 's/^# *\(zh_CN.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
    $SUDO locale-gen >/dev/null
fi

"$here/build-deps.sh"
