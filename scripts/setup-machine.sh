#!/usr/bin/env bash
# Installs, with apt-get, the packages of debian-packages.txt that this
# machine lacks. A machine that has them all installs nothing and prints
# nothing.
set -euo pipefail

package_list="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/debian-packages.txt"

wanted_packages() {
    sed -e 's/#.*//' -e 's/[[:space:]]//g' "$package_list" | grep -v '^$' || true
}

is_installed() {
    [[ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" == "install ok installed" ]]
}

as_root() {
    if [[ "$(id -u)" -eq 0 ]]; then
        "$@"
    elif command -v sudo >/dev/null; then
        sudo "$@"
    else
        echo "setup: installing packages needs root, and there is no sudo" >&2
        return 1
    fi
}

# Packages of another architecture (wine32:i386) can only be found once the
# architecture is known to dpkg.
add_foreign_architectures() {
    local package architecture
    for package in "$@"; do
        [[ "$package" == *:* ]] || continue
        architecture="${package##*:}"
        if [[ "$architecture" != "$(dpkg --print-architecture)" ]] &&
            ! dpkg --print-foreign-architectures | grep -qx "$architecture"; then
            echo "setup: adding the $architecture architecture" >&2
            as_root dpkg --add-architecture "$architecture"
        fi
    done
}

main() {
    local missing=() package
    while read -r package; do
        is_installed "$package" || missing+=("$package")
    done < <(wanted_packages)
    if [[ ${#missing[@]} -eq 0 ]]; then
        return 0
    fi

    echo "setup: installing ${missing[*]}" >&2
    add_foreign_architectures "${missing[@]}"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" </dev/null
}

main "$@"
