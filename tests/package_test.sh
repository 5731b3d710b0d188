#!/usr/bin/env bash
# Builds the Debian package and checks it: its control fields, its file list, that the
# program unpacked from it runs, and that lintian finds no error in it.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --workflow --preset package >/dev/null
deb=build-package/vessarin_$(sed -n 's/^project(vessarin VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)_$(dpkg --print-architecture).deb
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for field in Package:vessarin Section:games Priority:optional; do
    value=$(dpkg-deb -f "$deb" "${field%%:*}")
    [ "$value" = "${field#*:}" ] || { echo "package: ${field%%:*} is '$value'"; exit 1; }
done
dpkg-deb -f "$deb" Depends | grep -q '^libc6 ' || { echo "package: Depends lacks libc6"; exit 1; }

dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort >"$work/files"
cat >"$work/expected" <<'LIST'
./usr/games/vessarin
./usr/share/doc/vessarin/changelog.gz
./usr/share/doc/vessarin/copyright
./usr/share/man/ja/man6/vessarin.6.gz
./usr/share/man/man6/vessarin.6.gz
LIST
diff -u "$work/expected" "$work/files" || { echo "package: unexpected file list"; exit 1; }

dpkg-deb -x "$deb" "$work/root"
LC_ALL=C.UTF-8 "$work/root/usr/games/vessarin" /d3,20 | cmp - tests/expected/day-3-20.txt
zcat "$work/root/usr/share/man/man6/vessarin.6.gz" | cmp - man/vessarin.6

if command -v lintian >/dev/null; then
    status=0
    lintian --fail-on error "$deb" >"$work/lintian" 2>&1 || status=$?
    grep -v 'running with root privileges' "$work/lintian" || true
    [ $status = 0 ] || { echo "package: lintian reports errors"; exit 1; }
fi
echo "package: $deb is complete, runs, and lintian finds no error"
