#!/usr/bin/env bash
# Builds the npm package and tests it from its tarball against the terminal program: the
# tarball and its types, the package under Node.js and its bin through npx, and a bundled
# consumer in headless Chromium. Ends with one line counting the cases of all three.
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1

die() {
    echo "npm: $*" >&2
    echo "npm: 0 passed, 1 failed"
    exit 1
}

# The terminal program of the default preset is what the package must equal.
if [ ! -x build/vessarin ]; then
    { cmake --preset default && cmake --build build --target vessarin; } >/dev/null || die "the terminal program did not build"
fi
# The build bundles with esbuild and the tests use typescript, publint and arethetypeswrong.
if [ ! -d node_modules ]; then
    npm ci --no-audit --no-fund || die "npm ci failed"
fi
{ cmake --preset npm && cmake --build --preset npm; } >/dev/null || die "the package did not build"

passed=0
failed=0
for test in tests/npm/package_test.mjs tests/npm/node_test.mjs tests/npm/browser_test.mjs; do
    node "$test" | tee build-npm/test-output.txt
    line=$(tail -n 1 build-npm/test-output.txt)
    if [[ $line =~ ^[a-z-]+:\ ([0-9]+)\ passed,\ ([0-9]+)\ failed$ ]]; then
        passed=$((passed + BASH_REMATCH[1]))
        failed=$((failed + BASH_REMATCH[2]))
    else
        echo "FAIL: $test ended without its count"
        failed=$((failed + 1))
    fi
done
rm -f build-npm/test-output.txt
echo "npm: $passed passed, $failed failed"
[ "$failed" = 0 ]
