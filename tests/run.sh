#!/usr/bin/env bash
# Builds and runs every test: the release build's unit and whole-program tests, the same
# tests under AddressSanitizer and UndefinedBehaviorSanitizer, a bounded fuzzing run, and
# static analysis.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --workflow --preset default
cmake --workflow --preset asan
cmake --workflow --preset fuzz
bash tests/lint.sh
