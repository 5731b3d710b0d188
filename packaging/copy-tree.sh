#!/usr/bin/env bash
# Copies the tree's files as git knows them (tracked, and new ones that are not ignored)
# into a folder, as a fresh clone would hold them, for the builds of a release:
#
#   bash packaging/copy-tree.sh FOLDER
#
# Files that git still lists but that were deleted in the working tree are left out. Every
# file of the copy is dated SOURCE_DATE_EPOCH (the last commit's time unless it is set):
# archivers such as dpkg keep the times of files older than that, which would otherwise be
# whenever each was checked out. Their modes are git's, whatever the umask: readable by
# all, writable by the owner, executable by all where the file is executable at all, and
# the folders the same, since dpkg-source keeps the modes in the debian/ tarball.
set -euo pipefail
folder=${1:?usage: copy-tree.sh FOLDER}
root=$(cd "$(dirname "$0")/.." && pwd)
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}
mkdir -p "$folder"
folder=$(cd "$folder" && pwd)
cd "$root"
# shellcheck disable=SC2016 # the script's $f is its own
git ls-files -z --cached --others --exclude-standard |
    xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
    tar --null -T - --mtime="@$epoch" --mode=u+w,a+rX,go-w -cf - | (umask 022 && tar -xf - -C "$folder")
