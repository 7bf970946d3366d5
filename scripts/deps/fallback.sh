# Which Debian source version to build when the pinned one has left the
# archive. Sourced by build-deps.sh (and by its test).

# The upstream release of a Debian version: no epoch, no Debian revision.
upstream_of() { local v="${1#*:}"; printf '%s\n' "${v%-*}"; }

# Sorts Debian versions (one per line on stdin) by Debian's own rules,
# oldest first; "desc" as $1 gives newest first.
sort_debian_versions() {
    local sorted=() v i j
    while read -r v; do
        [ -n "$v" ] || continue
        sorted+=("$v")
        # Insertion sort: the lists are a handful of versions.
        for ((i = ${#sorted[@]} - 1; i > 0; i--)); do
            j=$((i - 1))
            dpkg --compare-versions "${sorted[j]}" gt "${sorted[i]}" || break
            v="${sorted[j]}"; sorted[j]="${sorted[i]}"; sorted[i]="$v"
        done
    done
    if [ "${1:-}" = desc ]; then
        for ((i = ${#sorted[@]} - 1; i >= 0; i--)); do printf '%s\n' "${sorted[i]}"; done
    else
        for v in "${sorted[@]}"; do printf '%s\n' "$v"; done
    fi
}

# The versions to try instead of PINNED, best first, from the versions the
# archive lists (one per line on stdin): the same upstream release first,
# newest Debian revision first (a security or point-release update), then
# newer upstream releases, nearest first. An older upstream release is never
# taken: the program may rely on what the pinned one brought (a file format,
# an interface), and an older build that links would fail later and worse.
#   fallback_order PINNED < versions
fallback_order() {
    local pinned="$1" up v same="" newer=""
    up="$(upstream_of "$pinned")"
    while read -r v; do
        [ -n "$v" ] && [ "$v" != "$pinned" ] || continue
        if [ "$(upstream_of "$v")" = "$up" ]; then
            same+="$v"$'\n'
        elif dpkg --compare-versions "$v" gt "$pinned"; then
            newer+="$v"$'\n'
        fi
    done
    printf '%s' "$same" | sort -u | sort_debian_versions desc
    printf '%s' "$newer" | sort -u | sort_debian_versions
}
