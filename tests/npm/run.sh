#!/usr/bin/env bash
# Builds the npm package and tests it from its tarball against the terminal program: the
# tarball and its types, the package under Node.js and its bin through npx, and a bundled
# consumer in headless Chromium. Ends with one line counting the cases of all three.
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1

suite=npm
# shellcheck source-path=SCRIPTDIR source=../node_tests.sh
source tests/node_tests.sh

prepare_node_tests
{ cmake --preset npm && cmake --build --preset npm; } >/dev/null || die "the package did not build"
run_node_tests build-npm tests/npm/package_test.mjs tests/npm/node_test.mjs tests/npm/browser_test.mjs
