#!/usr/bin/env bash
# Builds and runs every test: the release build's unit, whole-program and documentation
# tests; the same tests under AddressSanitizer and UndefinedBehaviorSanitizer; a bounded
# fuzzing run; static analysis; and the Debian package.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --workflow --preset default
cmake --workflow --preset asan
cmake --workflow --preset fuzz
bash tests/lint.sh
bash tests/package_test.sh
