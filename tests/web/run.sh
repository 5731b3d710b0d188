#!/usr/bin/env bash
# Builds the web page and tests it against the terminal program: the module alone under
# node, then the page in headless Chromium, then Lighthouse on the page served on localhost.
# Ends with one line counting the cases of all three.
set -uo pipefail
cd "$(dirname "$0")/../.."

die() {
    echo "web: $*" >&2
    echo "web: 0 passed, 1 failed"
    exit 1
}

# The terminal program of the default preset is what the page must equal.
if [ ! -x build/vessarin ]; then
    { cmake --preset default && cmake --build build --target vessarin; } >/dev/null || die "the terminal program did not build"
fi
# The page's build bundles the kana library, so the npm packages come first.
if [ ! -d node_modules ]; then
    npm ci --no-audit --no-fund || die "npm ci failed"
fi
cmake --workflow --preset web >/dev/null || die "the web page did not build"

passed=0
failed=0
for test in tests/web/module_test.mjs tests/web/browser_test.mjs tests/web/lighthouse_test.mjs; do
    node "$test" | tee build-web/test-output.txt
    line=$(tail -n 1 build-web/test-output.txt)
    if [[ $line =~ ^[a-z-]+:\ ([0-9]+)\ passed,\ ([0-9]+)\ failed$ ]]; then
        passed=$((passed + BASH_REMATCH[1]))
        failed=$((failed + BASH_REMATCH[2]))
    else
        echo "FAIL: $test ended without its count"
        failed=$((failed + 1))
    fi
done
rm -f build-web/test-output.txt
echo "web: $passed passed, $failed failed"
[ "$failed" = 0 ]
