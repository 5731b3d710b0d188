#!/usr/bin/env bash
# Static analysis of the program's code, and a look at what the release binary links.
# Needs the default preset's build (for compile_commands.json and the binary).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build

sources=(src/front/*.cpp src/readings/*.cpp)
clang-tidy -p "$build" --quiet "${sources[@]}"
cppcheck --enable=warning,style,performance,portability --std=c++20 --error-exitcode=1 --inline-suppr \
    --quiet -I src src

# The release binary must need the C library alone: libstdc++ would cost every run
# more than the rest of the program.
needed=$(readelf -d "$build/vessarin" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
if [ "$needed" != "libc.so.6" ]; then
    echo "lint: the release binary needs more than the C library:" $needed
    exit 1
fi
echo "lint: clang-tidy, cppcheck and the linked libraries are clean"
