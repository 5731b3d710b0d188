#!/usr/bin/env bash
# Builds and runs every test: the release build's unit and whole-program tests.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --workflow --preset default
