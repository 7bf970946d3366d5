#!/usr/bin/env bash
# Builds Vonari's Windows dependency libraries as static x86_64-w64-mingw32
# libraries from Debian's source packages, into a prefix kept outside the
# work tree:
#   ${VONARI_DEPS_PREFIX:-/var/cache/vonari/deps}   the installed libraries
#   ${VONARI_DEPS_PREFIX}.build                      downloads, sources, logs
# The pinned versions live in scripts/deps/versions.txt. The prefix is
# rebuilt only when this script or anything under scripts/deps/ changes
# (a hash of them is kept in the prefix), or with VONARI_DEPS_FORCE=1.
# VONARI_DEPS_JOBS sets the parallelism (default: all cores).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
deps_dir="$here/deps"
PREFIX="${VONARI_DEPS_PREFIX:-/var/cache/vonari/deps}"
PREFIX="${PREFIX%/}"
WORK="$PREFIX.build"
JOBS="${VONARI_DEPS_JOBS:-$(nproc)}"

HOST=x86_64-w64-mingw32
CC="$HOST-gcc-posix"
CXX="$HOST-g++-posix"
SYSROOT="/usr/$HOST"
ZLIB_A="$SYSROOT/lib/libz.a"
TOOLCHAIN="$deps_dir/mingw-w64-x86_64.cmake"
# Windows 7 is the oldest system we ship for; without this the POSIX
# toolchain defaults to Windows 10 interfaces.
TARGET_CFLAGS="-O2 -D_WIN32_WINNT=0x0601"

log() { printf '[deps] %s\n' "$*" >&2; }
die() { printf '[deps] ERROR: %s\n' "$*" >&2; exit 1; }

stamp_hash() {
    (
        cd "$here"
        for f in build-deps.sh $(cd "$here" && find deps -type f | LC_ALL=C sort); do
            printf '%s\n' "$f"
            cat "$f"
        done
    ) | sha256sum | cut -d' ' -f1
}

# Files whose absence means the prefix is not usable, whatever the stamp says.
prefix_complete() {
    local f
    for f in lib/libsqlcipher.a lib/libtomcrypt.a lib/libtommath.a \
             lib/libcurl.a lib/libjsoncpp.a lib/libminizip.a \
             lib/libgtest.a lib/libgtest_main.a lib/libgmock.a \
             lib/libre.a lib/librem.a lib/libbaresip.a \
             include/sqlcipher/sqlite3.h include/curl/curl.h \
             include/json/json.h include/minizip/unzip.h \
             include/gtest/gtest.h include/re/re.h include/rem/rem.h \
             include/baresip.h share/licenses/index.txt; do
        [ -e "$PREFIX/$f" ] || return 1
    done
}

HASH="$(stamp_hash)"
STAMP="$PREFIX/share/vonari-deps/stamp"
up_to_date() {
    [ "${VONARI_DEPS_FORCE:-0}" != 1 ] && [ -f "$STAMP" ] &&
        [ "$(cat "$STAMP")" = "$HASH" ] && prefix_complete
}
if up_to_date; then
    echo "deps up to date"
    exit 0
fi

mkdir -p "$(dirname "$PREFIX")" ||
    die "cannot create $(dirname "$PREFIX"); set VONARI_DEPS_PREFIX to a writable place"
# One build at a time per prefix; a waiting run finds the fresh stamp.
exec 9>"$PREFIX.lock"
if ! flock -n 9; then
    log "another build of $PREFIX is running; waiting for it"
    flock 9
fi
if up_to_date; then
    echo "deps up to date"
    exit 0
fi

for tool in "$CC" "$CXX" "$HOST-ar" "$HOST-ranlib" "$HOST-nm" gcc make cmake ninja tclsh \
            autoreconf libtoolize dpkg-source apt-get apt-cache sha256sum flock; do
    command -v "$tool" >/dev/null || die "missing tool: $tool (run scripts/bootstrap.sh)"
done
[ -f "$ZLIB_A" ] || die "missing $ZLIB_A (package libz-mingw-w64-dev)"
apt-cache showsrc libre 2>/dev/null | grep '^Version:' >/dev/null ||
    die "apt has no source entries (deb-src for bookworm and trixie): run scripts/bootstrap.sh"

t_start=$(date +%s)
DL="$WORK/dl"          # downloads, kept between builds
SRC="$WORK/src"        # unpacked sources, one folder per source package
BLD="$WORK/build"      # out-of-tree build folders
STAGE="$WORK/stage"    # DESTDIR: the new prefix is assembled at $STAGE$PREFIX
LOGS="$WORK/logs"
D="$STAGE$PREFIX"
rm -rf "$SRC" "$BLD" "$STAGE" "$LOGS"
mkdir -p "$DL" "$SRC" "$BLD" "$D" "$LOGS" "$D/share/vonari-deps" "$D/share/licenses"
USED="$D/share/vonari-deps/versions.txt"
printf '# source-package pinned used\n' > "$USED"
log "building into $PREFIX with $JOBS jobs (logs: $LOGS)"

# ---------------------------------------------------------------- sources

# upstream_of, fallback_order
. "$deps_dir/fallback.sh"

apt_fetch() { # name version mode
    local args=(source --download-only -q)
    [ "$3" = tar ] && args+=(--tar-only)
    apt-get "${args[@]}" "$1=$2" </dev/null >>"$LOGS/fetch.log" 2>&1
}

# What else the archive has of a package, in the order fallback_order gives.
fallback_versions() { # name pinned
    apt-cache showsrc "$1" | awk '/^Version:/ {print $2}' | fallback_order "$2"
}

fetch() { # name version mode policy
    local name="$1" pinned="$2" mode="$3" policy="$4" used="" v
    mkdir -p "$DL/$name"
    # apt drops to its own user for downloads; let it write here.
    if [ "$(id -u)" = 0 ] && id _apt >/dev/null 2>&1; then chown _apt "$DL/$name"; fi
    cd "$DL/$name"
    if apt_fetch "$name" "$pinned" "$mode"; then
        used="$pinned"
    elif [ "$policy" = fail ]; then
        die "Debian source $name=$pinned is not on the mirror (apt lists:" \
            "$(apt-cache showsrc "$name" | awk '/^Version:/ {printf " %s", $2}') )"
    else
        for v in $(fallback_versions "$name" "$pinned"); do
            [ -n "$v" ] || continue
            if apt_fetch "$name" "$v" "$mode"; then used="$v"; break; fi
        done
        [ -n "$used" ] || die "Debian source $name=$pinned is not on the mirror, nor any" \
            "version of the same or a newer release (apt lists:" \
            "$(apt-cache showsrc "$name" | awk '/^Version:/ {printf " %s", $2}') )"
        log "NOTE: Debian's archive no longer has $name $pinned; building $used instead" \
            "(pin it in scripts/deps/versions.txt once it is tested)"
    fi
    printf '%s %s %s\n' "$name" "$pinned" "$used" >> "$USED"

    local v0="${used#*:}"
    if [ "$mode" = dsc ]; then
        # apt checked the .dsc and its files against the signed index.
        dpkg-source --no-check -x "${name}_${v0}.dsc" "$SRC/$name" </dev/null >>"$LOGS/fetch.log" 2>&1 ||
            die "dpkg-source could not unpack ${name}_${v0}.dsc"
    else
        local tarball="" f
        for f in "${name}_$(upstream_of "$used")".orig.tar.*; do
            case "$f" in *.asc) ;; *) [ -f "$f" ] && tarball="$f" ;; esac
        done
        [ -n "$tarball" ] || die "no .orig tarball for $name $used in $DL/$name"
        mkdir -p "$SRC/$name"
        tar -xf "$tarball" -C "$SRC/$name" --strip-components=1
    fi
    cd "$WORK"
}

log "fetching sources"
while read -r name version mode policy; do
    case "$name" in ''|'#'*) continue ;; esac
    fetch "$name" "$version" "$mode" "$policy"
done < "$deps_dir/versions.txt"
for s in sqlcipher libtommath libtomcrypt curl libjsoncpp minizip googletest libre rem baresip; do
    [ -d "$SRC/$s" ] || die "scripts/deps/versions.txt does not list $s"
done

# ---------------------------------------------------------------- builds

cmake_cross() { # name source-dir extra-args...
    local name="$1" src="$2"; shift 2
    cmake -S "$src" -B "$BLD/$name" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$PREFIX" \
        -DCMAKE_INSTALL_LIBDIR=lib \
        -DCMAKE_C_FLAGS="-D_WIN32_WINNT=0x0601" \
        -DCMAKE_CXX_FLAGS="-D_WIN32_WINNT=0x0601" \
        -DBUILD_SHARED_LIBS=OFF \
        "$@"
    cmake --build "$BLD/$name" -j "$JOBS"
    DESTDIR="$STAGE" cmake --install "$BLD/$name"
}

LIBTOM_MAKE=(CC="$CC" AR="$HOST-ar" RANLIB="$HOST-ranlib" PREFIX="$PREFIX" DESTDIR="$STAGE")

build_libtommath() {
    cd "$SRC/libtommath"
    make -f makefile.unix -j "$JOBS" "${LIBTOM_MAKE[@]}" CFLAGS="$TARGET_CFLAGS" libtommath.a
    make -f makefile.unix "${LIBTOM_MAKE[@]}" CFLAGS="$TARGET_CFLAGS" install
}

# libtommath as its math provider, as Debian builds it.
TOMCRYPT_CFLAGS="$TARGET_CFLAGS -DUSE_LTM -DLTM_DESC"
build_libtomcrypt() {
    cd "$SRC/libtomcrypt"
    make -f makefile.unix -j "$JOBS" "${LIBTOM_MAKE[@]}" \
        CFLAGS="$TOMCRYPT_CFLAGS -I$D/include" libtomcrypt.a
    make -f makefile.unix "${LIBTOM_MAKE[@]}" CFLAGS="$TOMCRYPT_CFLAGS -I$D/include" install
}

# The amalgamation is generated natively (it needs tclsh and host tools),
# then that one file is compiled for Windows.
build_sqlcipher_amalgamation() {
    mkdir -p "$BLD/sqlcipher"
    cd "$BLD/sqlcipher"
    "$SRC/sqlcipher/configure" --with-crypto-lib=none --disable-tcl \
        CFLAGS="-O2 -DSQLITE_HAS_CODEC"
    make -j "$JOBS" sqlite3.c
}

# SQLITE_TEMP_STORE=2: temporary tables stay in memory, never in plain
# files. SQLITE_WIN32_USE_UUID: mixes UuidCreate's system randomness into
# the seed SQLCipher's salts and IVs come from (otherwise only clocks and
# the process id).
SQLCIPHER_DEFS="-DSQLITE_HAS_CODEC -DSQLCIPHER_CRYPTO_LIBTOMCRYPT -DLTM_DESC \
 -DSQLITE_THREADSAFE=1 -DSQLITE_TEMP_STORE=2 -DSQLITE_WIN32_USE_UUID=1 \
 -DSQLITE_OMIT_LOAD_EXTENSION=1 -DSQLITE_OMIT_DEPRECATED=1"
# Compiled against libtomcrypt's source headers, so that this long single
# compile need not wait for libtomcrypt's build.
build_sqlcipher() {
    cd "$BLD/sqlcipher"
    # shellcheck disable=SC2086
    "$CC" $TARGET_CFLAGS $SQLCIPHER_DEFS -I"$SRC/libtomcrypt/src/headers" -I"$SRC/libtommath" \
        -c sqlite3.c -o sqlite3.o
    rm -f libsqlcipher.a
    "$HOST-ar" rcs libsqlcipher.a sqlite3.o
    install -D -m 644 libsqlcipher.a "$D/lib/libsqlcipher.a"
    mkdir -p "$D/include/sqlcipher"
    # Consumers get sqlite3_key/sqlite3_rekey without defining anything.
    {
        printf '/* Vonari: this SQLite is SQLCipher; declare its key functions. */\n'
        printf '#ifndef SQLITE_HAS_CODEC\n#define SQLITE_HAS_CODEC 1\n#endif\n'
        cat sqlite3.h
    } > "$D/include/sqlcipher/sqlite3.h"
    install -m 644 sqlite3ext.h "$D/include/sqlcipher/sqlite3ext.h"
    printf '%s\n' $SQLCIPHER_DEFS > "$D/share/vonari-deps/sqlcipher-defines.txt"
}

# Recorded results of curl's configure checks for this toolchain spare a
# cold build about a hundred one-at-a-time compiles of windows.h. They are
# used only for the upstream release they were recorded from;
# VONARI_DEPS_CURL_RECORD=1 configures without them and writes a fresh
# record to the logs folder.
build_curl() {
    local up seed=() rec
    up=$(upstream_of "$(awk '$1 == "curl" {print $3}' "$USED")")
    rec="$deps_dir/curl-$up-checks.cmake"
    if [ "${VONARI_DEPS_CURL_RECORD:-0}" != 1 ] && [ -f "$rec" ]; then seed=(-C "$rec"); fi
    cmake_cross curl "$SRC/curl" "${seed[@]}" \
        -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF \
        -DCURL_ENABLE_SSL=ON -DCURL_USE_SCHANNEL=ON -DCURL_WINDOWS_SSPI=ON \
        -DCURL_USE_OPENSSL=OFF -DCURL_USE_MBEDTLS=OFF -DCURL_USE_BEARSSL=OFF \
        -DCURL_USE_NSS=OFF -DCURL_USE_WOLFSSL=OFF \
        -DUSE_NGHTTP2=OFF -DUSE_NGTCP2=OFF -DUSE_QUICHE=OFF -DUSE_MSH3=OFF \
        -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_LIBIDN2=OFF -DUSE_WIN32_IDN=OFF \
        -DCURL_USE_LIBPSL=OFF -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBSSH=OFF \
        -DCURL_USE_GSSAPI=OFF -DENABLE_ARES=OFF \
        -DCURL_DISABLE_LDAP=ON -DCURL_DISABLE_LDAPS=ON -DUSE_WIN32_LDAP=OFF \
        -DENABLE_UNIX_SOCKETS=OFF -DPICKY_COMPILER=OFF \
        -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none \
        -DCURL_ZLIB=ON -DZLIB_LIBRARY="$ZLIB_A" -DZLIB_INCLUDE_DIR="$SYSROOT/include"
    # Only a static libcurl is installed, so its header says so itself.
    local h="$D/include/curl/curl.h"
    { printf '/* Vonari: static libcurl only. */\n#ifndef CURL_STATICLIB\n#define CURL_STATICLIB\n#endif\n'
      cat "$h"; } > "$h.new"
    mv "$h.new" "$h"
    if [ "${VONARI_DEPS_CURL_RECORD:-0}" = 1 ]; then
        { printf '# Results of curl %s configure checks for %s (GCC %s, _WIN32_WINNT=0x0601),\n' \
              "$up" "$HOST" "$("$CC" -dumpfullversion)"
          printf '# recorded by build-deps.sh with VONARI_DEPS_CURL_RECORD=1.\n'
          grep -E '^(HAVE_[A-Z0-9_]+|USE_WINCRYPT):INTERNAL=' "$BLD/curl/CMakeCache.txt" |
              grep -v '^HAVE_SIZEOF_' |
              sed -E 's/^([A-Z0-9_]+):INTERNAL=(.*)$/set(\1 "\2" CACHE INTERNAL "")/'
        } > "$LOGS/curl-$up-checks.cmake"
    fi
}

build_jsoncpp() {
    cmake_cross jsoncpp "$SRC/libjsoncpp" \
        -DBUILD_STATIC_LIBS=ON -DBUILD_OBJECT_LIBS=OFF \
        -DJSONCPP_WITH_TESTS=OFF -DJSONCPP_WITH_POST_BUILD_UNITTEST=OFF \
        -DJSONCPP_WITH_EXAMPLE=OFF -DJSONCPP_WITH_CMAKE_PACKAGE=ON
}

build_minizip() {
    cd "$SRC/minizip"
    autoreconf -fi
    mkdir -p "$BLD/minizip"
    cd "$BLD/minizip"
    "$SRC/minizip/configure" --host="$HOST" --prefix="$PREFIX" \
        --disable-shared --enable-static CC="$CC" CFLAGS="$TARGET_CFLAGS"
    make -j "$JOBS"
    make install DESTDIR="$STAGE"
    rm -f "$D/lib/libminizip.la"
}

build_googletest() {
    # MinGW builds use Win32 threads inside gtest whatever this says; the
    # POSIX toolchain has std::thread either way.
    cmake_cross googletest "$SRC/googletest" \
        -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=OFF
}

# No OpenSSL: built without TLS, DTLS and SRTP. On Windows libre brings
# its own global inet_ntop(), which collides with ws2_32's as soon as
# anything else in the program (libcurl) imports that one: rename ours.
RE_MAKE=(CC="$CC" CROSS_COMPILE="$HOST-" RELEASE=1 USE_OPENSSL= USE_ZLIB=yes
         EXTRA_CFLAGS="-Dinet_ntop=re_inet_ntop")
RE_PATHS=(LIBRE_MK="$SRC/libre/mk/re.mk" LIBRE_INC="$SRC/libre/include" LIBRE_SO="$SRC/libre")
BARESIP_MODULES="g711 winwave"

build_libre() {
    make -C "$SRC/libre" -j "$JOBS" "${RE_MAKE[@]}" libre.a
    if "$HOST-nm" "$SRC/libre/libre.a" | grep ' T inet_ntop$' >/dev/null; then
        die "libre.a still defines inet_ntop"
    fi
    install -D -m 644 "$SRC/libre/libre.a" "$D/lib/libre.a"
    mkdir -p "$D/include/re"
    install -m 644 "$SRC"/libre/include/*.h "$D/include/re/"
}

build_rem() {
    make -C "$SRC/rem" -j "$JOBS" "${RE_MAKE[@]}" "${RE_PATHS[@]}" librem.a
    install -D -m 644 "$SRC/rem/librem.a" "$D/lib/librem.a"
    mkdir -p "$D/include/rem"
    install -m 644 "$SRC"/rem/include/*.h "$D/include/rem/"
}

build_baresip() {
    make -C "$SRC/baresip" -j "$JOBS" "${RE_MAKE[@]}" "${RE_PATHS[@]}" \
        LIBREM_PATH="$SRC/rem" STATIC=1 MODULES="$BARESIP_MODULES" libbaresip.a
    install -D -m 644 "$SRC/baresip/libbaresip.a" "$D/lib/libbaresip.a"
    install -m 644 "$SRC/baresip/include/baresip.h" "$D/include/baresip.h"
    # What the static module table holds, for whoever configures baresip.
    grep -o 'exports_[A-Za-z0-9_]*' "$SRC/baresip/src/static.c" | sed 's/^exports_//' | sort -u \
        > "$D/share/vonari-deps/baresip-modules.txt"
    "$HOST-ar" t "$D/lib/libbaresip.a" > "$D/share/vonari-deps/baresip-objects.txt"
    [ "$(tr '\n' ' ' < "$D/share/vonari-deps/baresip-modules.txt")" = "g711 winwave " ] ||
        die "libbaresip.a holds unexpected modules"
}

step() { # name: runs build_<name>, output to its log
    local name="$1" t0 rc=0
    t0=$(date +%s)
    # Not "|| rc=$?": bash would then ignore set -e inside the build.
    set +e
    ( set -euo pipefail; "build_$name"; times >"$LOGS/$name.cpu" ) >"$LOGS/$name.log" 2>&1
    rc=$?
    set -e
    if [ "$rc" != 0 ]; then
        log "FAILED: $name (exit $rc); last lines of $LOGS/$name.log:"
        tail -n 40 "$LOGS/$name.log" >&2
        return 1
    fi
    log "$name built in $(( $(date +%s) - t0 ))s (cpu user/sys: $(tail -n1 "$LOGS/$name.cpu"))"
}

# Independent chains run side by side, each with all jobs, the longest
# chain first. Most of the time goes into compiling windows.h over and
# over (about a second per file).
log "building"
pids=()
# Steps are plain commands (no && chains), so that set -e stops a chain.
( step libre; step rem; step baresip ) & pids+=($!)
( step curl ) & pids+=($!)
( step sqlcipher_amalgamation; step sqlcipher ) & pids+=($!)
( step libtommath; step libtomcrypt ) & pids+=($!)
( step minizip; step jsoncpp; step googletest ) & pids+=($!)
failed=0
for p in "${pids[@]}"; do wait "$p" || failed=1; done
[ "$failed" = 0 ] || die "dependency build failed; the previous prefix (if any) is left as it was"

# ---------------------------------------------------------------- licences

lic_index="$D/share/licenses/index.txt"
printf '# file\tlibrary\tversion\tused-by\n' > "$lic_index"
used_version() { awk -v n="$1" '$1 == n {print $3}' "$USED"; }
add_licence() { # file-name library version used-by source-file...
    local out="$D/share/licenses/$1.txt" f
    for f in "${@:5}"; do [ -f "$f" ] || die "licence file missing: $f"; done
    cat "${@:5}" > "$out"
    printf '%s\t%s\t%s\t%s\n' "$1.txt" "$2" "$3" "$4" >> "$lic_index"
}
add_licence sqlcipher   "SQLCipher"    "$(used_version sqlcipher)"   program "$SRC/sqlcipher/LICENSE.md"
add_licence libtomcrypt "LibTomCrypt"  "$(used_version libtomcrypt)" program "$SRC/libtomcrypt/LICENSE"
add_licence libtommath  "LibTomMath"   "$(used_version libtommath)"  program "$SRC/libtommath/LICENSE"
add_licence curl        "libcurl"      "$(used_version curl)"        program "$SRC/curl/COPYING"
add_licence jsoncpp     "JsonCpp"      "$(used_version libjsoncpp)"  program "$SRC/libjsoncpp/LICENSE"
add_licence minizip     "MiniZip"      "$(used_version minizip)"     program "$SRC/minizip/debian/copyright"
add_licence libre       "libre"        "$(used_version libre)"       program "$SRC/libre/docs/COPYING"
add_licence rem         "librem"       "$(used_version rem)"         program "$SRC/rem/docs/COPYING"
add_licence baresip     "baresip"      "$(used_version baresip)"     program "$SRC/baresip/docs/COPYING"
add_licence zlib        "zlib"         "$(dpkg-query -W -f='${Version}' libz-mingw-w64-dev)" program \
    /usr/share/doc/libz-mingw-w64-dev/copyright
# The MinGW-w64 runtime and winpthreads are linked into every static exe.
add_licence mingw-w64   "MinGW-w64 runtime and winpthreads" \
    "$(dpkg-query -W -f='${Version}' mingw-w64-x86-64-dev)" program \
    /usr/share/doc/mingw-w64-x86-64-dev/copyright
add_licence googletest  "GoogleTest"   "$(used_version googletest)"  tests "$SRC/googletest/LICENSE"

# ---------------------------------------------------------------- install

printf '%s\n' "$HASH" > "$D/share/vonari-deps/stamp"
rm -rf "$PREFIX.old"
if [ -d "$PREFIX" ]; then mv "$PREFIX" "$PREFIX.old"; fi
mv "$D" "$PREFIX"
rm -rf "$PREFIX.old" "$SRC" "$BLD" "$STAGE"
prefix_complete || die "installed prefix is incomplete"
awk '!/^#/ && $2 != $3 {printf "[deps] note: %s pinned %s, built %s\n", $1, $2, $3}' \
    "$PREFIX/share/vonari-deps/versions.txt" >&2
log "done in $(( $(date +%s) - t_start ))s: $PREFIX"
