#!/usr/bin/env bash
# Builds the web page and measures it in headless Chromium (bench/web/bench.mjs).
#
#   bash bench/web/run.sh [RUNS]      RUNS page loads for the opening times (30)
set -euo pipefail
cd "$(dirname "$0")/../.."
[ -d node_modules ] || npm ci --no-audit --no-fund
cmake --workflow --preset web >/dev/null
node bench/web/bench.mjs "$@"
node bench/web/lighthouse.mjs
