#!/usr/bin/env bash
# Installs the Debian packages that a step needs, when any is missing:
#
#   bash tools/install-packages.sh build|test|bench
#
# "test" includes "build". The list is tools/packages.txt. Root runs apt-get itself;
# anyone else goes through sudo.
set -euo pipefail
cd "$(dirname "$0")/.."
step=${1:?usage: install-packages.sh build|test|bench}
case $step in
build) groups=" build " ;;
test) groups=" build test " ;;
bench) groups=" build bench " ;;
*) echo "install-packages: no such step: $step" >&2; exit 2 ;;
esac

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

missing=()
while read -r group package command; do
    case $group in '' | '#'*) continue ;; esac
    [[ $groups == *" $group "* ]] || continue
    if [ -n "${command:-}" ]; then
        command -v "$command" >/dev/null && continue
    elif installed "$package"; then
        continue
    fi
    missing+=("$package")
done <tools/packages.txt
[ ${#missing[@]} -gt 0 ] || exit 0

echo "install-packages: installing ${missing[*]}"
if [ "$(id -u)" = 0 ]; then
    as_root=()
else
    as_root=(sudo)
fi
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
