#!/usr/bin/env bash
# Static analysis of the program's code, and a look at what the release binary links.
# Needs the default preset's build (for compile_commands.json and the binary). Shows the
# findings only: clang-tidy's count of the warnings it suppressed in system headers is
# not one.
set -uo pipefail
cd "$(dirname "$0")/.."
build=build
passed=0
failed=0

verdict() {
    local name=$1 status=$2 output=$3
    if [ "$status" = 0 ] && [ -z "$output" ]; then
        echo "lint: $name: clean"
        passed=$((passed + 1))
    else
        echo "FAIL: $name:"
        echo "$output"
        failed=$((failed + 1))
    fi
}

sources=(src/front/*.cpp src/platform/terminal/*.cpp src/readings/*.cpp)
report=$(mktemp)
trap 'rm -f "$report"' EXIT
clang-tidy -p "$build" --quiet "${sources[@]}" >"$report" 2>&1
status=$?
output=$(grep -v -e '^[0-9]* warnings\{0,1\} generated\.$' -e '^Suppressed [0-9]* warnings' \
    -e '^Use -header-filter=' -e '^Use -system-headers' "$report")
verdict clang-tidy "$status" "$output"

output=$(cppcheck --enable=warning,style,performance,portability --std=c++20 --error-exitcode=1 --inline-suppr \
    --quiet -I src src/front/*.cpp src/platform/terminal/*.cpp src/readings/*.cpp 2>&1)
verdict cppcheck $? "$output"

# The Windows and web fronts are cross-built, so clang-tidy has no compile commands for
# them here; cppcheck needs none.
output=$(cppcheck --enable=warning,style,performance,portability --std=c++20 --error-exitcode=1 --inline-suppr \
    --quiet -I src -D_WIN32 src/platform/windows/*.cpp src/platform/web/*.cpp 2>&1)
verdict "cppcheck of the Windows and web fronts" $? "$output"

# The release binary must need the C library alone: libstdc++ would cost every run
# more than the rest of the program. Nor may it carry a conversion library's calls.
needed=$(readelf -d "$build/vessarin" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
output=
[ "$needed" = "libc.so.6" ] || output="the release binary needs more than the C library: $needed"
if nm -D "$build/vessarin" | grep -q iconv; then
    output="$output the release binary imports iconv"
fi
verdict "the linked libraries" 0 "$output"

# The core builds for every front, so it may use standard C++ alone.
output=$(grep -n -E '#include <(unistd|fcntl|iconv|langinfo|locale|clocale|windows|sys/[a-z]*)\.?h?>' \
    src/front/*.hpp src/front/*.cpp src/readings/* src/numerology/* 2>&1)
verdict "the core's headers" 0 "$output"

echo "lint: $passed passed, $failed failed"
[ "$failed" = 0 ]
