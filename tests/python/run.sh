#!/usr/bin/env bash
# Builds the Python package's wheel (the python preset) and tests it from the wheel against
# the terminal program; then builds it again with the extension under AddressSanitizer and
# runs the same tests with the sanitizer's runtime preloaded into every Python they start
# (leaks are not looked for: CPython keeps much of what it allocates until it exits).
# Ends with one line counting the cases of both runs.
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1
passed=0
failed=0
count() {
    local line
    line=$(sed -n 's/^[a-z-]*: \([0-9]*\) passed, \([0-9]*\) failed$/\1 \2/p' "$1" | tail -n 1)
    if [ -z "$line" ]; then
        failed=$((failed + 1))
        return
    fi
    read -r p f <<<"$line"
    passed=$((passed + p))
    failed=$((failed + f))
}
log=$(mktemp)
trap 'rm -f "$log"' EXIT

if ! { [ -x build/vessarin ] || { cmake --preset default && cmake --build --preset default --target vessarin; }; } >/dev/null; then
    echo "python: 0 passed, 1 failed (the terminal program did not build)"
    exit 1
fi
if { cmake --preset python && cmake --build --preset python; } >/dev/null; then
    bash tests/python/suite.sh build-python release | tee "$log"
    count "$log"
else
    echo "the wheel did not build"
    failed=$((failed + 1))
fi

# The same package with the extension under AddressSanitizer, in a folder of its own.
asan=build-python/asan
runtime=$(gcc -print-file-name=libasan.so)
rm -rf "$asan" && mkdir -p "$asan"
if CFLAGS="-fsanitize=address -fno-omit-frame-pointer" LDFLAGS="-fsanitize=address" \
    /usr/bin/python3 -m build --no-isolation --wheel --outdir "$asan" build-python/stage >/dev/null; then
    cp build-python/vessarin-1.0.0.tar.gz "$asan/"
    VESSARIN_PRELOAD=$runtime bash tests/python/suite.sh "$asan" asan | tee "$log"
    count "$log"
else
    echo "the wheel under AddressSanitizer did not build"
    failed=$((failed + 1))
fi
echo "python: $passed passed, $failed failed"
[ "$failed" = 0 ]
