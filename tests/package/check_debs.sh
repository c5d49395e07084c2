#!/usr/bin/env bash
# Checks the split of the three Debian packages: which files each holds,
# what each depends on, and the library's symbols and ldconfig trigger.
#
#   check_debs.sh WORK VERSION MULTIARCH VERSION_NODE EXPORT...
#
# WORK holds the packages build_debs.sh made; the exports are the names the
# library's version script puts in VERSION_NODE.
set -euo pipefail

work="$1" version="$2" multiarch="$3" node="$4"
shift 4
exports=("$@")

architecture="$(dpkg --print-architecture)"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

deb() { echo "$work/${1}_${version}_${architecture}.deb"; }

# Every file and link of a package, one path a line, without the leading ".".
contents() {
    dpkg-deb --fsys-tarfile "$(deb "$1")" | tar -t | sed -e 's|^\./|/|' -e '/\/$/d'
}

lib="/usr/lib/$multiarch"
declare -A expected=(
    [libkelvoran1]="$lib/libkelvoran.so.$version $lib/libkelvoran.so.${version%%.*}"
    [libkelvoran-dev]="/usr/include/kelvoran/kelvoran.h $lib/libkelvoran.so $lib/pkgconfig/kelvoran.pc
        $lib/cmake/Kelvoran/KelvoranConfig.cmake $lib/cmake/Kelvoran/KelvoranConfigVersion.cmake
        $lib/cmake/Kelvoran/KelvoranTargets.cmake"
    [kelvoran-inventory]="/usr/bin/kelvoran-inventory /usr/share/man/man1/kelvoran-inventory.1.gz
        /lib/systemd/system/kelvoran-inventory.service /lib/systemd/system/kelvoran-inventory.timer
        /usr/share/kelvoran-inventory/kelvoran-inventory.rules.yml"
)

all_files=""
for package in libkelvoran1 libkelvoran-dev kelvoran-inventory; do
    files="$(contents "$package")"
    for path in ${expected[$package]}; do
        grep -qxF "$path" <<<"$files" || fail "$package holds no $path"
    done
    # Besides its own documentation folder, nothing a package holds may be
    # in another package too.
    all_files+="$(grep -v "^/usr/share/doc/$package/" <<<"$files")"$'\n'
done
duplicates="$(sort <<<"$all_files" | uniq -d | sed '/^$/d')"
[[ -z "$duplicates" ]] || fail "files in more than one package: $duplicates"

field() { dpkg-deb -f "$(deb "$1")" "$2"; }
[[ "$(field libkelvoran-dev Depends)" == *"libkelvoran1 (= $version)"* ]] ||
    fail "libkelvoran-dev depends on '$(field libkelvoran-dev Depends)', not on libkelvoran1 (= $version)"
[[ "$(field kelvoran-inventory Depends)" == *"libkelvoran1 (= $version)"* ]] ||
    fail "kelvoran-inventory, which loads the library at run time, depends on '$(field kelvoran-inventory Depends)'"
[[ "$(field libkelvoran1 Depends)" != *kelvoran* ]] || fail "libkelvoran1 depends on '$(field libkelvoran1 Depends)'"

control() { dpkg-deb --ctrl-tarfile "$(deb "$1")" | tar -xOf - "./$2" 2>/dev/null || true; }
# The symbols file lists exactly the exports, each in the version node.
listed="$(control libkelvoran1 symbols | awk '/^ / { print $1 }' | sort)"
wanted="$( (printf '%s@'"$node"'\n' "${exports[@]}"; echo "$node@$node") | sort)"
[[ "$listed" == "$wanted" ]] || fail "libkelvoran1's symbols file lists:"$'\n'"$listed"$'\n'"not:"$'\n'"$wanted"
# One ldconfig mechanism: the trigger, and no maintainer script running it.
control libkelvoran1 triggers | grep -qx 'activate-noawait ldconfig' || fail "libkelvoran1 has no ldconfig trigger"
for script in preinst postinst prerm postrm; do
    ! control libkelvoran1 "$script" | grep -q ldconfig || fail "libkelvoran1's $script runs ldconfig"
done

# The tool's maintainer scripts reload systemd once on removal, not once a unit.
reloads="$(control kelvoran-inventory postrm | grep -c 'daemon-reload' || true)"
[[ "$reloads" -eq 1 ]] || fail "kelvoran-inventory's postrm reloads systemd $reloads times"
[[ $failures -eq 0 ]] || exit 1
echo "the three packages hold and depend on what they should"
