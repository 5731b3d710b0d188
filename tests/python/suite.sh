#!/usr/bin/env bash
# Tests the Python package from the wheel in BUILD_DIR as its users meet it: installed with
# pip, without an index, into a fresh venv of /usr/bin/python3, and compared with the
# terminal program of the default preset (build/vessarin). Debian's pytest runs the tests
# from /usr/bin/python3 with the venv's packages on its path; the tests run the venv's own
# python for `python -m vessarin`. Ends with the line "python: N passed, M failed".
#
#   suite.sh BUILD_DIR [LABEL]
#
# With VESSARIN_PRELOAD set (an ASan runtime), every Python the tests start preloads it.
set -uo pipefail
build=${1:?usage: suite.sh BUILD_DIR [LABEL]}
label=${2:-python}
cd "$(dirname "$0")/../.." || exit 1
root=$(pwd)
build=$(cd "$build" && pwd)
python=/usr/bin/python3

wheels=("$build"/vessarin-*.whl)
if [ ${#wheels[@]} != 1 ] || [ ! -f "${wheels[0]}" ]; then
    echo "suite.sh: expected one wheel in $build, found: ${wheels[*]}" >&2
    echo "$label: 0 passed, 1 failed"
    exit 1
fi
# The venv is made outside BUILD_DIR, which may be dist/, where nothing but artefacts lies.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
venv=$scratch/venv
if ! "$python" -m venv "$venv" || ! "$venv/bin/pip" install --quiet --no-index --disable-pip-version-check "${wheels[0]}"; then
    echo "$label: 0 passed, 1 failed"
    exit 1
fi
site=$("$venv/bin/python" -c 'import sysconfig; print(sysconfig.get_paths()["purelib"])')

log=$scratch/log
env ${VESSARIN_PRELOAD:+LD_PRELOAD=$VESSARIN_PRELOAD} ${VESSARIN_PRELOAD:+ASAN_OPTIONS=detect_leaks=0} \
    PYTHONPATH="$site" VESSARIN_VENV="$venv" VESSARIN_WHEEL="${wheels[0]}" VESSARIN_SDIST="$build/vessarin-1.0.0.tar.gz" \
    VESSARIN="${VESSARIN:-$root/build/vessarin}" \
    "$python" -m pytest -p no:cacheprovider -q -rfE tests/python 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
summary=$(tail -n 1 "$log")
passed=$(grep -o '[0-9]* passed' <<<"$summary" | grep -o '[0-9]*')
failed=$(($(grep -o '[0-9]* failed' <<<"$summary" | grep -o '[0-9]*' || echo 0) + $(grep -o '[0-9]* errors\?' <<<"$summary" | grep -o '[0-9]*' || echo 0)))
if [ "$status" != 0 ] && [ "$failed" = 0 ]; then
    failed=1
fi
echo "$label: ${passed:-0} passed, $failed failed"
[ "$status" = 0 ]
