#!/usr/bin/env bash
# Installs what the tests need when it is missing, then builds and runs every test: the
# release build's unit, whole-program and documentation tests; the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer; a bounded fuzzing run; static
# analysis; the Debian package; the web page in a real browser; and the Windows program
# under wine. Every step runs even when an earlier one failed, and the last line adds up
# the test cases of all of them.
set -uo pipefail
cd "$(dirname "$0")/.."
# The presets' builds and the tests run on every core.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
passed=0
failed=0
verdicts=()

# step NAME COMMAND...: runs the command with its output shown and kept, then counts its
# test cases from ctest's summary or from a closing "NAME: N passed, M failed" line. A
# step without such a count is one case; one that fails without saying how many of its
# cases failed counts as one failure.
step() {
    local name=$1
    shift
    echo "=== $name: $*"
    "$@" 2>&1 | tee "$logs/$name"
    local status=${PIPESTATUS[0]}
    local p=0 f=0 summary
    summary=$(sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\)$/\1 \2/p' "$logs/$name")
    if [ -n "$summary" ]; then
        while read -r step_failed step_total; do
            p=$((p + step_total - step_failed))
            f=$((f + step_failed))
        done <<<"$summary"
    else
        summary=$(sed -n 's/^[A-Za-z0-9_-]*: \([0-9]*\) passed, \([0-9]*\) failed$/\1 \2/p' "$logs/$name" | tail -n 1)
        if [ -n "$summary" ]; then
            read -r p f <<<"$summary"
        elif [ "$status" = 0 ]; then
            p=1
        fi
    fi
    if [ "$status" != 0 ] && [ "$f" = 0 ]; then
        f=1
    fi
    passed=$((passed + p))
    failed=$((failed + f))
    verdicts+=("$name: $p passed, $f failed$([ "$status" != 0 ] && echo " (exit status $status)")")
}

bash tools/install-packages.sh test || failed=$((failed + 1))
if [ -f package-lock.json ]; then
    npm ci --no-audit --no-fund || failed=$((failed + 1))
fi
step release cmake --workflow --preset default
step sanitizers cmake --workflow --preset asan
step fuzz cmake --workflow --preset fuzz
step lint bash tests/lint.sh
step package bash tests/package_test.sh
step web bash tests/web/run.sh
step npm bash tests/npm/run.sh
step python bash tests/python/run.sh
step windows cmake --workflow --preset windows

echo
printf '%s\n' "${verdicts[@]}"
echo "total: $passed passed, $failed failed"
[ "$failed" = 0 ]
