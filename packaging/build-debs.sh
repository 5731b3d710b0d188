#!/usr/bin/env bash
# Builds the Debian packages as Debian builds them, with `dpkg-buildpackage -us -uc -b`, from
# a copy of the tree, since dpkg-buildpackage writes its packages into the parent of the
# folder it builds in:
#
#   bash packaging/build-debs.sh OUT [DPKG-BUILDPACKAGE-OPTION...]
#
# The copy (packaging/copy-tree.sh) is in OUT/vessarin-VERSION while it builds; the .deb
# files, .buildinfo, .changes and the build's log (build.log) end up in OUT.
# SOURCE_DATE_EPOCH is the last commit's time unless the caller set it, so that two builds
# of one commit give the same bytes.
set -euo pipefail
out=${1:?usage: build-debs.sh OUT [DPKG-BUILDPACKAGE-OPTION...]}
shift
root=$(cd "$(dirname "$0")/.." && pwd)
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}

mkdir -p "$out"
out=$(cd "$out" && pwd)
source_dir=$out/vessarin-${version%-*}
rm -rf "$source_dir"
mkdir "$source_dir"
bash "$root/packaging/copy-tree.sh" "$source_dir"
if ! (cd "$source_dir" && dpkg-buildpackage -us -uc -b "$@") >"$out/build.log" 2>&1; then
    tail -n 40 "$out/build.log" >&2
    echo "build-debs: dpkg-buildpackage failed; the whole log is $out/build.log" >&2
    exit 1
fi
rm -rf "$source_dir"
ls "$out"/*.deb
