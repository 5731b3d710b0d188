#!/usr/bin/env bash
# Runs the Windows program under wine as a Windows user meets it, with its output in a file,
# a pipe or the console, and compares standard output, standard error and the exit status
# byte for byte with the Linux build's for the same words in the matching character set.
#
#   cli_test.sh SUITE WINE64 VESSARIN.EXE CONSOLE_HOST.EXE NATIVE-VESSARIN
#
# SUITE is no-console (wine without a terminal gives none), a console output code page
# (932, 20932, 65001 or 437, the console that console_host.exe makes), console (what
# WriteConsoleW put on the screen), arguments (names in kana and kanji as UTF-16 words) or
# explorer (the pause in a console of the program's own).
# shellcheck disable=SC2317 # the checks are called through judge, out of shellcheck's sight
suite=${1:?usage: cli_test.sh SUITE WINE64 VESSARIN.EXE CONSOLE_HOST.EXE NATIVE-VESSARIN}
wine=${2:?}
exe=${3:?}
host=${4:?}
native=${5:?}
# shellcheck source-path=SCRIPTDIR source=../harness.sh
source "$(dirname "$0")/../harness.sh"
# Words such as /? must reach the programs as they are.
set -f

if [ ! -x "$native" ]; then
    fail "the Linux build $native is missing: build the default preset first (cmake --workflow --preset default)"
    finish "windows_$suite"
fi

windows_path() {
    local path=$1
    printf 'Z:%s' "${path//\//\\}"
}
exe_path=$(windows_path "$exe")
# The locale that wine starts under: its UTF-8 turns the words of wine's command line into
# UTF-16 as they are, and its language picks the ANSI code page.
wine_locale=C.UTF-8
prompt='続行するには何かキーを押してください . . .'

# The Linux locale whose character set matches a console output code page.
locale_of() {
    case $1 in
    932) echo ja_JP.SJIS ;;
    20932) echo ja_JP.eucJP ;;
    *) echo C.UTF-8 ;;
    esac
}

# run_native CODE-PAGE WORDS...: the expected bytes in want-out and want-err, the status in
# want.
run_native() {
    local code_page=$1
    shift
    LC_ALL=$(locale_of "$code_page") "$native" "$@" >"$work/want-out" 2>"$work/want-err"
    want=$?
}

# run_windows CODE-PAGE OUT ERR WORDS...: the program's bytes in out and err, its status in
# got. CODE-PAGE is a console output code page, or none for no console at all. OUT is
# file, pipe, full (a disk with no room), closed, broken (a pipe nobody reads) or console;
# ERR is file, pipe, closed or console. What the console showed goes to screen.
run_windows() {
    local code_page=$1 out=$2 err=$3
    shift 3
    : >"$work/out"
    : >"$work/err"
    : >"$work/screen"
    : >"$work/host-err"
    if [ "$code_page" = none ]; then
        if [ "$out" = pipe ]; then
            LC_ALL=$wine_locale "$wine" "$exe" "$@" 2>"$work/err" | cat >"$work/out"
            got=${PIPESTATUS[0]}
            return
        fi
        (
            case $out in
            file) exec >"$work/out" ;;
            full) exec >/dev/full ;;
            closed) exec >&- ;;
            esac
            case $err in
            file) exec 2>"$work/err" ;;
            closed) exec 2>&- ;;
            esac
            LC_ALL=$wine_locale exec "$wine" "$exe" "$@"
        )
        got=$?
        return
    fi
    local out_arg=$out err_arg=$err host_out=$work/screen host_err=$work/host-err
    case $out in
    file) out_arg=$(windows_path "$work/out") ;;
    full) out_arg='Z:\dev\full' ;;
    pipe) host_out=$work/out ;;
    esac
    case $err in
    file) err_arg=$(windows_path "$work/err") ;;
    pipe) host_err=$work/err ;;
    esac
    LC_ALL=$wine_locale "$wine" "$host" "$code_page" "$out_arg" "$err_arg" "$exe_path" "$@" >"$host_out" 2>"$host_err"
    got=$?
}

# Shows how two files differ, in bytes, and what console_host said.
show_difference() {
    diff <(od -An -c "$1") <(od -An -c "$2") | head -n 8
    [ -s "$work/host-err" ] && cat "$work/host-err"
    return 0
}

# judge NAME CHECK [ARGUMENT...]: runs a check, a function that runs the program, says what
# differs and fails when anything does. Wine itself now and then spoils a run that the
# program had no part in: once in some thousands of runs, under a CI machine's load, a run
# ended with status 1 and wrote nothing, and the same words passed on every run after. So a
# case whose first run does not match is run once more. The first run's difference is
# printed all the same, so that a fault that comes and goes still shows in the log; one
# that stays fails.
judge() {
    local name=$1
    shift
    if "$@" >"$work/why" 2>&1; then
        pass
        return
    fi
    echo "again: $name: the first run did not match:"
    cat "$work/why"
    if "$@" >"$work/why" 2>&1; then
        pass
    else
        fail "$name"
        cat "$work/why"
    fi
}

# writes_as_linux CODE-PAGE OUT ERR WORDS...: the Windows program writes what the Linux one
# does.
writes_as_linux() {
    local code_page=$1 out=$2 err=$3
    shift 3
    run_native "$code_page" "$@"
    run_windows "$code_page" "$out" "$err" "$@"
    local ok=0
    [ "$got" = "$want" ] || { echo "exit status $got, expected $want"; ok=1; }
    cmp -s "$work/out" "$work/want-out" || { echo "standard output differs"; show_difference "$work/want-out" "$work/out"; ok=1; }
    cmp -s "$work/err" "$work/want-err" || { echo "standard error differs"; show_difference "$work/want-err" "$work/err"; ok=1; }
    return "$ok"
}


# fails_to_write CODE-PAGE OUT ERR WORDS...: status 2, nothing on standard output and one
# line on standard error: "vessarin: ", the system's message and LF (no CR). The message is
# Windows' own, so only its form is compared.
fails_to_write() {
    local code_page=$1 out=$2 err=$3
    shift 3
    run_windows "$code_page" "$out" "$err" "$@"
    local text
    text=$(cat "$work/err")
    if [ "$got" = 2 ] && [ ! -s "$work/out" ] && [[ $text == "vessarin: "?* ]] &&
        [ "$(wc -l <"$work/err")" = 1 ] && [ "$(tail -c 1 "$work/err" | od -An -tx1)" = " 0a" ] &&
        ! grep -q $'\r' "$work/err"; then
        return 0
    fi
    echo "status $got, standard error: $(od -An -c "$work/err" | head -n 3)"
    [ -s "$work/host-err" ] && cat "$work/host-err"
    return 1
}


# shows CODE-PAGE OUT ERR STATUS EXPECTED-FILE WORDS...: what the console shows after the
# run, each line without its trailing blanks, and the status.
shows() {
    local code_page=$1 out=$2 err=$3 status=$4 expected=$5
    shift 5
    run_windows "$code_page" "$out" "$err" "$@"
    sed 's/ *$//' "$expected" >"$work/want-screen"
    if [ "$got" = "$status" ] && cmp -s "$work/screen" "$work/want-screen"; then
        return 0
    fi
    echo "status $got (expected $status), or the console shows other text"
    diff "$work/want-screen" "$work/screen" | head -n 8
    [ -s "$work/host-err" ] && cat "$work/host-err"
    return 1
}


# usage_unwritten CODE-PAGE: a rejected word still gives status 1 with standard error closed.
usage_unwritten() {
    run_windows "$1" file closed /x
    [ "$got" = 1 ] && [ ! -s "$work/out" ] && return 0
    echo "status $got, standard output: $(head -c 80 "$work/out")"
    return 1
}

# shows_usage_alone CODE-PAGE USAGE-FILE: with standard output in a file, the usage text is on
# the console and nothing in the file.
shows_usage_alone() {
    shows "$1" file console 1 "$2" /x || return 1
    [ -s "$work/out" ] && { echo "standard output is not empty"; return 1; }
    return 0
}

# shows_failure CODE-PAGE: with standard output closed, the one failure line is on the
# console.
shows_failure() {
    run_windows "$1" closed console /d3,20
    [ "$got" = 2 ] && [[ $(cat "$work/screen") == "vessarin: "?* ]] && [ "$(wc -l <"$work/screen")" = 1 ] && return 0
    echo "status $got, screen: $(cat "$work/screen")"
    return 1
}

# reads_utf16_word CODE-PAGE WORD: the word, handed over as UTF-16 with /d3,20 after it,
# gives what the Linux build gives for its UTF-8.
reads_utf16_word() {
    local code_page=$1 word=$2
    printf '%s\n' "$word" "/d3,20" >"$work/words"
    run_native "$code_page" "$word" /d3,20
    run_windows "$code_page" file file "@$(windows_path "$work/words")"
    [ "$got" = "$want" ] && cmp -s "$work/out" "$work/want-out" && cmp -s "$work/err" "$work/want-err" && return 0
    echo "status $got (expected $want), or the output differs"
    show_difference "$work/want-out" "$work/out"
    show_difference "$work/want-err" "$work/err"
    return 1
}

# waits_for_key out|err WORDS: in a console of its own, with the named stream on a pipe, the
# program writes, asks for a key and ends when one is pressed.
waits_for_key() {
    local piped=$1 words=$2
    run_native 65001 "$words"
    cat "$work/want-out" "$work/want-err" >"$work/want-screen"
    printf '%s' "$prompt" >>"$work/want-screen"
    "$wine" "$host" alone "$piped" "$exe_path" "$words" >"$work/screen" 2>"$work/host-err"
    got=$?
    [ "$got" = "$want" ] && cmp -s "$work/screen" "$work/want-screen" && return 0
    echo "status $got (expected $want), or no question for a key"
    diff "$work/want-screen" "$work/screen" | head -n 8
    cat "$work/host-err"
    return 1
}

# ends_unseen WORDS: in a console of its own with both streams on a pipe, the program ends
# by itself.
ends_unseen() {
    run_native 65001 "$1"
    cat "$work/want-out" "$work/want-err" >"$work/want-both"
    "$wine" "$host" alone both "$exe_path" "$1" >"$work/both" 2>"$work/host-err"
    got=$?
    [ "$got" = "$want" ] && cmp -s "$work/both" "$work/want-both" && return 0
    echo "status $got (expected $want)"
    cat "$work/host-err"
    return 1
}

# The table of command lines: readings, the usage text, the help words and rejected words.
table=(
    "/d3,20"
    "/t1990,5,3"
    "/sKATOH,JUNPEI"
    "/d3,20 /sKATOH,JUNPEI /t1990,5,3"
    "-T1990,5,3 -s.katoh.junpei"
    "/sAEIOU,EOU"
    "/s* /d3,2?"
    ""
    "/x"
    "/t1987,13,1"
    "/d3,20 /q"
    "--help"
    "-?"
    "/d3,20 /?"
    "--version"
)

# Command lines near the 32,767 characters that Windows allows: many words, and one long
# word; the name at the end would be missing if any of it were cut.
long_lines() {
    local code_page=$1 many=() i
    for ((i = 0; i < 4600; i++)); do
        many+=("/d3,20")
    done
    judge "4602 words, $code_page" writes_as_linux "$code_page" file file /t1990,5,3 "${many[@]}" /sKATOH,JUNPEI
    local nines
    nines=$(head -c 32000 /dev/zero | tr '\0' 9)
    judge "a word of 32,011 characters, $code_page" writes_as_linux "$code_page" file file "/t1990,5,3,$nines" /sKATOH,JUNPEI
}

case $suite in
none | no-console | 932 | 20932 | 65001 | 437)
    code_page=$suite
    [ "$code_page" = no-console ] && code_page=none
    for words in "${table[@]}"; do
        # shellcheck disable=SC2086 # the words are split on purpose
        judge "[$words] to files, $code_page" writes_as_linux "$code_page" file file $words
    done
    for words in "/d3,20 /sKATOH,JUNPEI /t1990,5,3" "" "--help"; do
        # shellcheck disable=SC2086 # the words are split on purpose
        judge "[$words] to pipes, $code_page" writes_as_linux "$code_page" pipe "$([ "$code_page" = none ] && echo file || echo pipe)" $words
    done
    judge "full disk, $code_page" fails_to_write "$code_page" full file /d3,20
    judge "closed output, $code_page" fails_to_write "$code_page" closed file /d3,20
    [ "$code_page" != none ] && judge "pipe nobody reads, $code_page" fails_to_write "$code_page" broken file /d3,20
    # The usage text still gives status 1 when standard error cannot take it.
    judge "closed standard error, $code_page" usage_unwritten "$code_page"
    if [ "$code_page" = none ] || [ "$code_page" = 932 ]; then
        long_lines "$code_page"
    fi
    ;;
console)
    # WriteConsoleW shows the text whatever the console's code page, even one without any
    # Japanese in it.
    for code_page in 932 437; do
        run_native 65001 /d3,20 /sKATOH,JUNPEI /t1990,5,3
        cp "$work/want-out" "$work/readings"
        judge "readings on the console, $code_page" shows $code_page console console 0 "$work/readings" /d3,20 /sKATOH,JUNPEI /t1990,5,3
        run_native 65001 /sAEIOU,EOU
        cp "$work/want-out" "$work/backslash"
        judge "a backslash on the console, $code_page" shows $code_page console console 0 "$work/backslash" /sAEIOU,EOU
        run_native 65001
        cp "$work/want-err" "$work/usage"
        judge "usage on the console, $code_page" shows $code_page console console 1 "$work/usage"
        judge "usage on the console, the output in a file, $code_page" shows_usage_alone $code_page "$work/usage"
        # The failure line goes to the console as well.
        judge "closed output, the message on the console, $code_page" shows_failure $code_page
    done
    ;;
arguments)
    # Words go to the program as UTF-16 and must read as the same UTF-8 words do on Linux.
    # Under a Japanese ANSI code page a program that took main's words would get code page
    # 932 bytes, whose trail bytes read as letters (ペ is 0x83 0x79, "y") or as the
    # backslash (ソ is 0x83 0x5C), and would give other readings.
    wine_locale=ja_JP.UTF-8
    acp=$(LC_ALL=$wine_locale "$wine" "$host" acp | tr -d '\r\n')
    if [ "$acp" = 932 ]; then pass; else fail "the ANSI code page under wine is $acp, not 932: this suite proves nothing"; fi
    # shellcheck disable=SC1003 # the backslashes are the words' own
    names=(
        "/sカトウ,ジュンペイ"
        "/s加藤,純平"
        "/sかとう　じゅんぺい"
        "/s田中,ソウ"
        "/sKATOH,ジュンペイ"
        "/sペ,KATOH JUNPEI"
        '/sKATOH"JUNPEI'
        '/s\KATOH\"JUNPEI\\'
        "/s𠮷野,YOSHINOYA"
        "/t1990,5,3日"
        "/d３,20"
    )
    for code_page in 932 65001; do
        for word in "${names[@]}"; do
            judge "[$word] as a UTF-16 word, $code_page" reads_utf16_word "$code_page" "$word"
        done
    done
    # Without a console wine hands the program the words of its own UTF-8 command line.
    wine_locale=C.UTF-8
    for word in "${names[@]}"; do
        judge "[$word] from wine's command line" writes_as_linux none file file "$word" /d3,20
    done
    ;;
explorer)
    # A console of its own, as Explorer makes one: the program asks for a key after writing,
    # whichever of its streams the console shows. Here the other one is a pipe, which tells
    # console_host when the program has started.
    for run in "out /d3,20" "err /x"; do
        piped=${run%% *}
        words=${run#* }
        judge "[$words] in a console of its own, standard $piped on a pipe" waits_for_key "$piped" "$words"
    done
    # With both streams read through pipes by a parent, nobody may ever see the console:
    # the program must end by itself.
    for words in "/d3,20" "/x"; do
        judge "[$words] in a console of its own, both streams on a pipe" ends_unseen "$words"
    done
    # Sharing the console, as under cmd.exe or PowerShell, it never waits: the run ends by
    # itself, and nothing but the reading is on the screen.
    run_native 65001 /d3,20
    cp "$work/want-out" "$work/day"
    judge "a shared console does not wait" shows 65001 console console 0 "$work/day" /d3,20
    ;;
*)
    echo "cli_test.sh: unknown suite $suite"
    exit 2
    ;;
esac

finish "windows_$suite"
