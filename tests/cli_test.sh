#!/usr/bin/env bash
# Runs the built program as a user would and compares standard output, standard error and
# the exit status byte for byte, in UTF-8, code page 932 and EUC-JP consoles.
set -u
program=${1:?usage: cli_test.sh PATH-TO-VESSARIN}
here=$(cd "$(dirname "$0")" && pwd)
expected=$here/expected
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0

fail() {
    echo "FAIL: $*"
    failed=$((failed + 1))
}

# check NAME LOCALE STATUS STDOUT-FILE STDERR-FILE -- WORDS...
# LOCALE is the value of LC_ALL; the files hold the expected bytes in UTF-8 and are
# converted to the locale's character set first.
check() {
    local name=$1 locale=$2 status=$3 out=$4 err=$5
    shift 6
    local charset=UTF-8
    case $locale in
    *.SJIS | *-sjis) charset=CP932 ;;
    *.eucJP | *-euc) charset=EUC-JP ;;
    esac
    iconv -f UTF-8 -t "$charset" "$out" >"$work/want-out"
    iconv -f UTF-8 -t "$charset" "$err" >"$work/want-err"
    LC_ALL=$locale "$program" "$@" >"$work/out" 2>"$work/err"
    local got=$?
    local ok=1
    [ "$got" = "$status" ] || { fail "$name: exit status $got, expected $status"; ok=0; }
    cmp -s "$work/out" "$work/want-out" || { fail "$name: standard output differs"; diff <(od -c "$work/want-out") <(od -c "$work/out") | head -n 10; ok=0; }
    cmp -s "$work/err" "$work/want-err" || { fail "$name: standard error differs"; diff <(od -c "$work/want-err") <(od -c "$work/err") | head -n 10; ok=0; }
    [ $ok = 1 ] && passed=$((passed + 1))
}

none=$work/empty
: >"$none"
usage=$expected/usage.txt
cat "$expected/birth-1990-5-3.txt" "$expected/name-katoh-junpei.txt" "$expected/day-3-20.txt" >"$work/all-three"

for locale in C.UTF-8 C ja_JP.SJIS ja_JP.eucJP; do
    check "day $locale" "$locale" 0 "$expected/day-3-20.txt" "$none" -- /d3,20
    check "birth $locale" "$locale" 0 "$expected/birth-1990-5-3.txt" "$none" -- /t1990,5,3
    check "name $locale" "$locale" 0 "$expected/name-katoh-junpei.txt" "$none" -- /sKATOH,JUNPEI
    # The readings keep their order whatever the order of the words.
    check "all three reversed $locale" "$locale" 0 "$work/all-three" "$none" -- /d3,20 /sKATOH,JUNPEI /t1990,5,3
    check "no words $locale" "$locale" 1 "$none" "$usage" --
done

# Installed locales whose names do not state the codeset: the installed codeset decides.
if command -v localedef >/dev/null && [ -f /usr/share/i18n/locales/ja_JP ]; then
    mkdir -p "$work/locales"
    localedef --no-warnings=ascii -f SHIFT_JIS -i ja_JP "$work/locales/japanese-sjis" 2>/dev/null
    localedef -f EUC-JP -i ja_JP "$work/locales/japanese-euc" 2>/dev/null
    for locale in japanese-sjis japanese-euc; do
        if [ -d "$work/locales/$locale" ]; then
            LOCPATH=$work/locales check "day $locale" "$locale" 0 "$expected/day-3-20.txt" "$none" -- /d3,20
            LOCPATH=$work/locales check "usage $locale" "$locale" 1 "$none" "$usage" -- /x
        else
            fail "localedef could not build $locale"
        fi
    done
else
    echo "skipped: installed-locale cases need localedef and the ja_JP locale source"
fi

# Every malformed command line gets the usage text and nothing on standard output, even
# when an earlier word was good.
for words in x /x / - "" /t1987,13,1 /t1987,5 /tabc /d32,5 /d15 /t32768,1,1 /d15,32768 \
    "/s$(printf 'A%.0s' {1..51})" "/t1990,5,3 x" "/d3,20 /q"; do
    # shellcheck disable=SC2086 # the words are split on purpose
    check "rejected [$words]" C.UTF-8 1 "$none" "$usage" -- $words
done
check "empty word" C.UTF-8 1 "$none" "$usage" -- ""

# A name without consonants prints the single byte 0x5C in every character set.
for charset in UTF-8 CP932 EUC-JP; do
    case $charset in
    UTF-8) locale=C.UTF-8 ;;
    CP932) locale=ja_JP.SJIS ;;
    EUC-JP) locale=ja_JP.eucJP ;;
    esac
    printf '最初の母音 E　最初の子音 \\\n' | iconv -f UTF-8 -t "$charset" >"$work/want-line"
    LC_ALL=$locale "$program" /sAEIOU,EOU | sed -n 5p >"$work/line"
    if cmp -s "$work/line" "$work/want-line"; then
        passed=$((passed + 1))
    else
        fail "backslash in $charset: $(od -An -tx1 "$work/line")"
    fi
done

# A failed write is not success: status 2 and one line naming the cause.
LC_ALL=C.UTF-8 "$program" /d3,20 >/dev/full 2>"$work/err"
status=$?
if [ $status = 2 ] && [ "$(cat "$work/err")" = "vessarin: No space left on device" ]; then
    passed=$((passed + 1))
else
    fail "/dev/full: status $status, standard error: $(cat "$work/err")"
fi

echo "cli: $passed passed, $failed failed"
[ $failed = 0 ]
