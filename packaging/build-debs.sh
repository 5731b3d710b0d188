#!/usr/bin/env bash
# Builds the Debian source package and the binary packages as Debian builds them, with
# `dpkg-buildpackage -S -us -uc` and then `dpkg-buildpackage -us -uc -b`, from a copy of the
# tree, since dpkg-buildpackage writes its packages into the parent of the folder it builds
# in:
#
#   bash packaging/build-debs.sh OUT [DPKG-BUILDPACKAGE-OPTION...]
#
# The binary packages are vessarin, libvessarin1, libvessarin-dev and python3-vessarin.
#
# The options go to the binary build. The copy (packaging/copy-tree.sh) is in
# OUT/vessarin-VERSION while it builds. Beside it goes the upstream tarball
# vessarin_VERSION.orig.tar.xz that the source format 3.0 (quilt) wants: the committed
# tree without debian/, made by git archive, which dates every file at the commit's time
# and keeps git's order of names. A tree with changes that are not committed gets the
# tarball of its copy instead, made the same way by tar, so that dpkg-source finds no
# change outside debian/. The .dsc, the tarballs, the .deb files, .buildinfo, .changes and
# the logs of the two builds (source.log and build.log) end up in OUT. SOURCE_DATE_EPOCH is
# the last commit's time unless the caller set it, so that two builds of one commit give
# the same bytes.
set -euo pipefail
out=${1:?usage: build-debs.sh OUT [DPKG-BUILDPACKAGE-OPTION...]}
shift
root=$(cd "$(dirname "$0")/.." && pwd)
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
upstream=${version%-*}
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}

mkdir -p "$out"
out=$(cd "$out" && pwd)
source_dir=$out/vessarin-$upstream
orig=$out/vessarin_$upstream.orig.tar.xz
rm -rf "$source_dir" "$orig"
mkdir "$source_dir"
bash "$root/packaging/copy-tree.sh" "$source_dir"
# xz on one thread, so that its blocks, and so its bytes, do not depend on the machine.
if [ -z "$(git -C "$root" status --porcelain)" ]; then
    git -C "$root" -c tar.umask=0022 archive --format=tar --prefix="vessarin-$upstream/" HEAD -- . ':(exclude)debian' |
        xz -6 -T1 -c >"$orig"
else
    (cd "$out" && tar --sort=name --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner \
        --mode=a+rX,go-w --format=gnu --exclude="vessarin-$upstream/debian" -cf - "vessarin-$upstream") |
        xz -6 -T1 -c >"$orig"
fi
# build NAME OPTION...: dpkg-buildpackage in the copy, its output in OUT/NAME.log.
build() {
    local log=$out/$1.log
    shift
    if ! (cd "$source_dir" && dpkg-buildpackage "$@") >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        echo "build-debs: dpkg-buildpackage $* failed; the whole log is $log" >&2
        exit 1
    fi
}
build source -S -us -uc
build build -us -uc -b "$@"
rm -rf "$source_dir"
ls "$out"/*.dsc "$out"/*.deb
