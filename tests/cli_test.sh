#!/usr/bin/env bash
# Runs the built program as a user would and compares standard output, standard error and
# the exit status byte for byte, in UTF-8, code page 932 and EUC-JP consoles.
program=${1:?usage: cli_test.sh PATH-TO-VESSARIN}
# shellcheck source=harness.sh
source "$(dirname "$0")/harness.sh"
here=$(cd "$(dirname "$0")" && pwd)
expected=$here/expected

# check NAME LOCALE STATUS STDOUT-FILE STDERR-FILE -- WORDS...
# LOCALE is the value of LC_ALL or, where it holds '=', the variables to set instead, with
# LC_ALL empty ("LC_CTYPE=japanese-euc LC_TIME=xx_XX"). The files hold the expected bytes
# in UTF-8 and are converted to the locale's character set first. A locale whose name does
# not end in its character set is named with want_charset=CHARSET before the call.
check() {
    local name=$1 locale=$2 status=$3 out=$4 err=$5
    shift 6
    local charset=UTF-8 variables
    case $locale in
    *=*) read -ra variables <<<"LC_ALL= $locale" ;;
    *) variables=("LC_ALL=$locale") ;;
    esac
    case $locale in
    *.SJIS | *-sjis) charset=CP932 ;;
    *.eucJP | *-euc) charset=EUC-JP ;;
    esac
    charset=${want_charset:-$charset}
    iconv -f UTF-8 -t "$charset" "$out" >"$work/want-out"
    iconv -f UTF-8 -t "$charset" "$err" >"$work/want-err"
    env "${variables[@]}" "$program" "$@" >"$work/out" 2>"$work/err"
    local got=$?
    local ok=1
    [ "$got" = "$status" ] || { fail "$name: exit status $got, expected $status"; ok=0; }
    cmp -s "$work/out" "$work/want-out" || { fail "$name: standard output differs"; diff <(od -c "$work/want-out") <(od -c "$work/out") | head -n 10; ok=0; }
    cmp -s "$work/err" "$work/want-err" || { fail "$name: standard error differs"; diff <(od -c "$work/want-err") <(od -c "$work/err") | head -n 10; ok=0; }
    [ $ok = 1 ] && pass
}

none=$work/empty
: >"$none"
usage=$expected/usage.txt
# A help word gives the usage text and then one line for each word that it does not show.
cat "$usage" "$expected/help-words.txt" >"$work/help"
echo "vessarin 1.00" >"$work/version"
cat "$expected/birth-1990-5-3.txt" "$expected/name-katoh-junpei.txt" "$expected/day-3-20.txt" >"$work/all-three"

for locale in C.UTF-8 C ja_JP.SJIS ja_JP.eucJP; do
    check "day $locale" "$locale" 0 "$expected/day-3-20.txt" "$none" -- /d3,20
    check "birth $locale" "$locale" 0 "$expected/birth-1990-5-3.txt" "$none" -- /t1990,5,3
    check "name $locale" "$locale" 0 "$expected/name-katoh-junpei.txt" "$none" -- /sKATOH,JUNPEI
    # The readings keep their order whatever the order of the words.
    check "all three reversed $locale" "$locale" 0 "$work/all-three" "$none" -- /d3,20 /sKATOH,JUNPEI /t1990,5,3
    check "no words $locale" "$locale" 1 "$none" "$usage" --
    # Help and version go to standard output with status 0, wherever the word stands.
    check "help $locale" "$locale" 0 "$work/help" "$none" -- --help
    check "-? $locale" "$locale" 0 "$work/help" "$none" -- -?
    check "/? after a bad word $locale" "$locale" 0 "$work/help" "$none" -- x '/?'
    check "a bad word before --json $locale" "$locale" 1 "$none" "$usage" -- /x --json
    check "version before help $locale" "$locale" 0 "$work/version" "$none" -- /d3,20 --version -?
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
    # glibc's locale.alias makes ja_JP and japanese.euc the locale ja_JP.eucJP. A codeset
    # the program does not know (.euc) is asked of the installed locale, as no codeset is.
    # Only the character type is loaded: a category whose locale is missing (LC_TIME) does
    # not turn the page into UTF-8.
    if [ -d "$work/locales/japanese-euc" ]; then
        ln -s japanese-euc "$work/locales/ja_JP.eucJP"
        for variables in 'LC_CTYPE= LANG=japanese.euc' 'LC_CTYPE=japanese-euc LC_TIME=xx_XX LANG='; do
            LOCPATH=$work/locales want_charset=EUC-JP \
                check "day $variables" "$variables" 0 "$expected/day-3-20.txt" "$none" -- /d3,20
        done
        LOCPATH=$work/locales want_charset=EUC-JP check "usage LANG=ja_JP" "LC_CTYPE= LANG=ja_JP" 1 "$none" "$usage" -- /x
    fi
else
    echo "skipped: installed-locale cases need localedef and the ja_JP locale source"
fi

# The codeset is the text after the first '.' of the locale's name, up to the first '@'.
# A codeset the program does not know is asked of the installed locale; xx_XX is none.
for entry in 'ja_JP.SJIS@a@b CP932' 'xx_XX.x.SJIS UTF-8' 'ja_JP.eucJP@x.SJIS EUC-JP'; do
    read -r locale charset <<<"$entry"
    want_charset=$charset check "all three $locale" "$locale" 0 "$work/all-three" "$none" -- \
        /t1990,5,3 /sKATOH,JUNPEI /d3,20
    want_charset=$charset check "usage $locale" "$locale" 1 "$none" "$usage" -- /x
done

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
        pass
    else
        fail "backslash in $charset: $(od -An -tx1 "$work/line")"
    fi
done

# A failed write is not success: status 2 and one line naming the cause, newline included.
# failed_write NAME STATUS LINE compares the status and standard error of the run just made.
failed_write() {
    local name=$1 status=$2
    printf '%s\n' "$3" >"$work/want-err"
    if [ "$status" = 2 ] && cmp -s "$work/err" "$work/want-err"; then
        pass
    else
        fail "$name: status $status, standard error: $(od -c "$work/err" | head -n 3)"
    fi
}
LC_ALL=C.UTF-8 "$program" /d3,20 >/dev/full 2>"$work/err"
failed_write /dev/full $? "vessarin: No space left on device"
# The cause stays the C locale's English, which every console set can show, even where a
# Japanese locale is installed and the C library has Japanese messages (libc-l10n).
if [ -d "$work/locales/ja_JP.eucJP" ]; then
    env LOCPATH="$work/locales" LC_ALL='' LC_CTYPE='' LC_MESSAGES='' LANGUAGE='' LANG=ja_JP \
        "$program" /d3,20 >/dev/full 2>"$work/err"
    failed_write "/dev/full LANG=ja_JP" $? "vessarin: No space left on device"
fi

# A regular file that cannot take the whole page (a file-size limit, a full file system)
# keeps nothing of it: the program cuts the file back to where its first write began, ends
# with status 2 and names the cause. It ignores SIGXFSZ itself; the limit would kill it
# otherwise. The file first holds OLD bytes: a fresh file (new) holds none, and the page goes
# after the OLD bytes that the same descriptor wrote first (after), is appended with >>
# (append), or is written over the file from its start with 1<> (over), which gets back the
# old bytes that the page covered, and its length. In later, the shell and another program
# write two lines to the same descriptor after the run, after OLD bytes as in after: they
# land where the page began, with no hole and no write past the limit.
# fill OLD FILE puts the old bytes in the file; into_file MODE OLD FILE LOCALE WORDS... then
# runs the program so, standard error in err.
fill() {
    head -c "$1" /dev/zero | tr '\0' x >"$2"
}
into_file() {
    local mode=$1 old=$2 file=$3 locale=$4
    shift 4
    case $mode in
    new) env LC_ALL="$locale" "$program" "$@" >"$file" ;;
    after) { head -c "$old" /dev/zero | tr '\0' x && env LC_ALL="$locale" "$program" "$@"; } >"$file" ;;
    append) env LC_ALL="$locale" "$program" "$@" >>"$file" ;;
    over) env LC_ALL="$locale" "$program" "$@" 1<>"$file" ;;
    later)
        {
            head -c "$old" /dev/zero | tr '\0' x
            env LC_ALL="$locale" "$program" "$@"
            echo "status $?"
            /bin/echo next
        } >"$file"
        ;;
    esac 2>"$work/err"
}
export -f fill into_file
export program work
# cut_back NAME STATUS FILE MODE OLD LINE: the status, the file and standard error of the run.
cut_back() {
    local name=$1 status=$2 file=$3 mode=$4 old=$5
    head -c "$old" /dev/zero | tr '\0' x >"$work/want-out"
    if [ "$mode" = later ]; then
        printf 'status 2\nnext\n' >>"$work/want-out"
        # The run's status is in the file; the shell's is the last writer's.
        [ "$status" = 0 ] && status=2
    fi
    if ! cmp -s "$file" "$work/want-out"; then
        fail "$name: the file holds $(wc -c <"$file") bytes, not its $old old ones$([ "$mode" = later ] && echo " and the two lines"): $(tail -c 40 "$file" | od -c | head -n 3)"
        return
    fi
    failed_write "$name" "$status" "$6"
}
all_three=("/t1990,5,3" "/sKATOH,JUNPEI" "/d3,20")
# With a file-size limit, in blocks of 512 bytes (bash in POSIX mode): each page is longer
# than the limit, and the old bytes, shorter.
for entry in 'C.UTF-8 2 new 0' 'ja_JP.SJIS 1 new 0' 'ja_JP.eucJP 1 new 0' 'C.UTF-8 2 after 700' \
    'C.UTF-8 2 append 700' 'C.UTF-8 2 over 1500' 'C.UTF-8 1 over 2000' 'C.UTF-8 1 over 100' \
    'C.UTF-8 2 later 700' 'ja_JP.SJIS 1 later 300' 'C.UTF-8 4 new 0 --json'; do
    read -r locale blocks mode old json <<<"$entry"
    env LC_ALL="$locale" "$program" ${json:+"$json"} "${all_three[@]}" >"$work/page"
    if [ "$(wc -c <"$work/page")" -le $((blocks * 512)) ]; then
        fail "file size limit $entry: the page fits in $blocks blocks; lower the limit"
        continue
    fi
    fill "$old" "$work/out"
    (
        set -o posix
        ulimit -f "$blocks"
        into_file "$mode" "$old" "$work/out" "$locale" ${json:+"$json"} "${all_three[@]}"
    )
    cut_back "file size limit $entry" $? "$work/out" "$mode" "$old" "vessarin: File too large"
done
# On a full file system: a tmpfs of one page of 4,096 bytes, of which the old bytes leave
# less than the page. Mounting it needs root or a user namespace (unshare -rm).
mkdir "$work/small"
# shellcheck disable=SC2016 # expanded by the namespace's shell
if unshare -rm sh -c 'mount -t tmpfs -o size=4k tmpfs "$1"' sh "$work/small" 2>/dev/null; then
    for entry in 'C.UTF-8 after' 'ja_JP.eucJP append' 'C.UTF-8 later'; do
        read -r locale mode <<<"$entry"
        # shellcheck disable=SC2016 # expanded by the namespace's shell
        unshare -rm bash -c 'mount -t tmpfs -o size=4k tmpfs "$1" && fill 3500 "$1/out" && into_file "$2" 3500 "$1/out" "$3" "${@:4}"
            status=$?; cp "$1/out" "$work/out"; exit $status' sh "$work/small" "$mode" "$locale" "${all_three[@]}"
        cut_back "full file system $entry" $? "$work/out" "$mode" 3500 "vessarin: No space left on device"
    done
else
    echo "skipped: the full file system cases need root or unshare -rm to mount a tmpfs"
fi

# Faults around the program: a closed standard output is a failed write; a closed standard
# error still gives the usage status; a reader that goes away early does not hang it.
LC_ALL=C.UTF-8 "$program" /d3,20 >&- 2>"$work/err"
failed_write "closed standard output" $? "vessarin: Bad file descriptor"
LC_ALL=C.UTF-8 "$program" /x >"$work/out" 2>&-
status=$?
if [ $status = 1 ] && [ ! -s "$work/out" ]; then
    pass
else
    fail "closed standard error: status $status"
fi
# The program is killed by SIGPIPE (141), or sees EPIPE and says so (2) where SIGPIPE is
# ignored; 124 would mean it hung.
(sleep 0.2; exec timeout 10 "$program" /t1990,5,3 /sKATOH,JUNPEI /d3,20 2>/dev/null) | true
status=${PIPESTATUS[0]}
case $status in
0 | 2 | 141) pass ;;
*) fail "reader closed early: status $status" ;;
esac

# Hostile and oversized command lines: each must give exactly what a plain command line
# gives, the reading or the usage text, never a mix. Words come one per line from a file.
# same_as NAME PLAIN-WORDS HOSTILE-WORDS-FILE
same_as() {
    local name=$1 plain=$2 file=$3
    # shellcheck disable=SC2086 # the plain words are split on purpose
    LC_ALL=C.UTF-8 "$program" $plain >"$work/want-out" 2>"$work/want-err"
    local want=$?
    mapfile -t hostile <"$file"
    LC_ALL=C.UTF-8 "$program" "${hostile[@]}" >"$work/out" 2>"$work/err"
    local got=$?
    if [ $got = $want ] && cmp -s "$work/out" "$work/want-out" && cmp -s "$work/err" "$work/want-err"; then
        pass
    else
        fail "$name: status $got (expected $want), or output differs from: $plain"
    fi
}
longest=131071 # Linux takes words up to 128 KiB, the terminating NUL included
filler() { head -c "$1" /dev/zero | tr '\0' "$2"; }
words() { printf '%s\n' "$@" >"$work/words"; }

words "/s$(filler $((longest - 2)) A)"; same_as "longest word of letters" x "$work/words"
words "/s$(filler $((longest - 2)) ,)"; same_as "longest word of separators" /s "$work/words"
words "/t1990,5,3,$(filler $((longest - 11)) 9)"; same_as "longest birth date" /t1990,5,3 "$work/words"
words "/d3,20$(filler $((longest - 6)) '\377')"; same_as "longest day, bytes 0xff" /d3,20 "$work/words"
words "/t$(filler $((longest - 6)) 1),1,1"; same_as "longest number" x "$work/words"
yes /d3,20 | head -n 100000 >"$work/words"; same_as "100000 day words" /d3,20 "$work/words"
yes /s | head -n 100000 >"$work/words"; same_as "100000 name words" /s "$work/words"
{ yes /d3,20 | head -n 99999; echo x; } >"$work/words"; same_as "100000 words, the last bad" x "$work/words"
words $'/t\3771990,5,3'; same_as "0xff before a year" x "$work/words"
words $'/t1990,5,3\377\376'; same_as "0xff after a birth date" /t1990,5,3 "$work/words"
words $'/d3,\200'; same_as "0x80 as a target day" x "$work/words"
words $'/d3,20\303'; same_as "cut-off UTF-8 after a day" /d3,20 "$work/words"
words $'/s\303\050'; same_as "invalid UTF-8 as a name" /s "$work/words"
words $'/sKATOH\377\376JUNPEI'; same_as "0xff inside a name" /sKATOH "$work/words"
words $'/\343\201\202'; same_as "a kana option letter" x "$work/words"
words $'\377'; same_as "a lone 0xff" x "$work/words"
words /d3,20 ""; same_as "an empty word after a good one" x "$work/words"
words /sA,B, /sKATOH; same_as "a name word after the name was closed" /sA,B "$work/words"

finish cli
