#!/usr/bin/env bash
# Builds the Debian packages from a copy of the source tree, as
# dpkg-buildpackage does for a user, and fails unless each named package is
# there afterwards. A copy, because debhelper builds and stages inside the
# source tree and writes the packages beside it.
#
#   build_debs.sh SOURCE WORK VERSION PACKAGE...
#
# The packages land in WORK as PACKAGE_VERSION_ARCH.deb; the version is the
# project's, so debian/changelog cannot drift from it unseen.
set -euo pipefail

source_dir="$1" work="$2" version="$3"
shift 3

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

if ! command -v dpkg-buildpackage >/dev/null || ! command -v dh >/dev/null; then
    fail "dpkg-buildpackage and debhelper are needed (scripts/setup-machine.sh test installs them)"
fi

rm -rf "$work"
copy="$work/kelvoran-$version"
mkdir -p "$copy"
tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -C "$copy" -xf -

# The test suites are not part of the package build (debian/rules).
jobs="$(nproc)"
(cd "$copy" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -b -uc -us) >"$work/build.log" 2>&1 || {
    tail -n 60 "$work/build.log" >&2
    fail "dpkg-buildpackage failed; its output is in $work/build.log"
}

architecture="$(dpkg --print-architecture)"
for package in "$@"; do
    deb="$work/${package}_${version}_${architecture}.deb"
    [[ -f "$deb" ]] || fail "dpkg-buildpackage made no $deb"
    echo "made $deb"
done
