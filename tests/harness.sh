# Shared by the whole-program test scripts: a scratch folder, counters and the closing
# line. Source it after setting the name the script reports under.
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0

pass() {
    passed=$((passed + 1))
}

fail() {
    echo "FAIL: $*"
    failed=$((failed + 1))
}

# Prints "NAME: N passed, N failed" and ends the script with its verdict.
finish() {
    echo "$1: $passed passed, $failed failed"
    [ "$failed" = 0 ]
    exit
}
