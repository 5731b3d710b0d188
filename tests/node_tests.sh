# shellcheck shell=bash disable=SC2154 # suite is set by the script that sources this file
# Shared by the scripts that run JavaScript tests against the terminal program (the web
# page's and the npm package's): building what they compare with, and adding up the
# closing "NAME: N passed, M failed" lines of their test files into one of the same form.
# Source it from the top of the source tree after setting suite to the name to report.

die() {
    echo "$suite: $*" >&2
    echo "$suite: 0 passed, 1 failed"
    exit 1
}

# The terminal program of the default preset, which the tests compare with, and the npm
# packages that the builds bundle and the tests use. Node and the npm tools colour what
# they print when FORCE_COLOR or CI is set, and the tests compare what they print with
# plain text, so colour is turned off for every process the tests start.
prepare_node_tests() {
    export NO_COLOR=1
    unset FORCE_COLOR
    if [ ! -x build/vessarin ]; then
        { cmake --preset default && cmake --build build --target vessarin; } >/dev/null ||
            die "the terminal program did not build"
    fi
    if [ ! -d node_modules ]; then
        npm ci --no-audit --no-fund || die "npm ci failed"
    fi
}

# run_node_tests FOLDER TEST...: runs each test file with node, its output shown, and ends
# with the sum of their counts; a file that ends without its count is one failure.
run_node_tests() {
    local folder=$1 passed=0 failed=0 test line
    shift
    for test in "$@"; do
        node "$test" | tee "$folder/test-output.txt"
        line=$(tail -n 1 "$folder/test-output.txt")
        if [[ $line =~ ^[a-z-]+:\ ([0-9]+)\ passed,\ ([0-9]+)\ failed$ ]]; then
            passed=$((passed + BASH_REMATCH[1]))
            failed=$((failed + BASH_REMATCH[2]))
        else
            echo "FAIL: $test ended without its count"
            failed=$((failed + 1))
        fi
    done
    rm -f "$folder/test-output.txt"
    echo "$suite: $passed passed, $failed failed"
    [ "$failed" = 0 ]
}
