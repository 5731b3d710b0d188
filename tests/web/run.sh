#!/usr/bin/env bash
# Builds the web page and tests it against the terminal program: the module alone under
# node, then the page in headless Chromium, then Lighthouse on the page served on localhost.
# Ends with one line counting the cases of all three.
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1

suite=web
# shellcheck source-path=SCRIPTDIR source=../node_tests.sh
source tests/node_tests.sh

prepare_node_tests
cmake --workflow --preset web >/dev/null || die "the web page did not build"
run_node_tests build-web tests/web/module_test.mjs tests/web/fields_test.mjs tests/web/browser_test.mjs tests/web/app_test.mjs tests/web/month_test.mjs tests/web/lighthouse_test.mjs
