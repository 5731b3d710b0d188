#!/usr/bin/env bash
# Runs the Windows program under wine as a Windows user meets it, with its output in a file,
# a pipe or the console, and compares standard output, standard error and the exit status
# byte for byte with the Linux build's for the same words in the matching character set.
#
#   cli_test.sh SUITE WINE64 VESSARIN.EXE CONSOLE_HOST.EXE NATIVE-VESSARIN SCREENSHOTS
#
# SUITE is no-console (wine without a terminal gives none), a console output code page
# (932, 20932, 65001 or 437, the console that console_host.exe makes), console (what
# WriteConsoleW put on the screen), arguments (names in kana and kanji as UTF-16 words),
# messages (the failure line on a Japanese system), hidden (consoles that nobody can see)
# window (consoles with a window, typed into as a person does) or cut (the program's steps of
# a failed write, with another writer between them). The window suite puts its screenshots
# in the folder SCREENSHOTS.
# shellcheck disable=SC2317 # the checks are called through judge, out of shellcheck's sight
suite=${1:?usage: cli_test.sh SUITE WINE64 VESSARIN.EXE CONSOLE_HOST.EXE NATIVE-VESSARIN SCREENSHOTS}
wine=${2:?}
exe=${3:?}
host=${4:?}
native=${5:?}
screenshots=${6:?}
# shellcheck source-path=SCRIPTDIR source=../harness.sh
source "$(dirname "$0")/../harness.sh"
# Words such as /? must reach the programs as they are.
set -f

if [ ! -x "$native" ]; then
    fail "the Linux build $native is missing: build the default preset first (cmake --workflow --preset default)"
    finish "windows_$suite"
fi
# The X display that wine.sh started for the tests, on which wine draws console windows.
display_file=${WINEPREFIX:?}.display
if [ ! -s "$display_file" ]; then
    fail "no X display for the tests: $display_file is missing (wine.sh start makes it)"
    finish "windows_$suite"
fi
DISPLAY=:$(cat "$display_file")
export DISPLAY

windows_path() {
    local path=$1
    printf 'Z:%s' "${path//\//\\}"
}
exe_path=$(windows_path "$exe")
# The locale that wine starts under: its UTF-8 turns the words of wine's command line into
# UTF-16 as they are, and its language picks the ANSI code page.
wine_locale=C.UTF-8
# Console windows are made under a Japanese system's locale: there wine's console sizes its
# cells for the Japanese font, where under C.UTF-8 each kanji would overlap the next.
window_locale=ja_JP.UTF-8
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
# file, pipe, full (a disk with no room), closed, broken (a pipe nobody reads), nowait (a
# full pipe in non-blocking mode) or console; ERR is file, pipe, closed or console. What the
# console showed goes to screen.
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
            # Through env: the shell itself would complain of a locale that Debian has not
            # made, on the standard error that the case reads.
            exec env LC_ALL="$wine_locale" "$wine" "$exe" "$@"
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


# keeps_file CODE-PAGE WAY MODE OLD: standard output a disk file that cannot take the whole
# page, standard error in a file. The file first holds OLD bytes; the page goes to a fresh
# file (MODE new) or at the end of the old bytes, as cmd.exe's >> writes (append). It cannot
# go whole under a file-size limit of 512 bytes (WAY limit), where wine's write fails after
# a part, as a write to a full disk does; or on a full file system (WAY tmpfs), a tmpfs of
# 4,096 bytes. The run must end with status 2 and one line, and the file hold its OLD bytes
# alone. Windows has no SIGXFSZ, which wine would pass on as a kill: the limit's case
# ignores it for the program, as the terminal program does itself.
keeps_file() {
    local code_page=$1 way=$2 mode=$3 old=$4 file=$work/out
    [ "$way" = tmpfs ] && file=$work/small/out
    local target
    target=$(windows_path "$file")
    [ "$mode" = append ] && target=+$target
    local page_words=("$exe_path" "/t1990,5,3" "/sKATOH,JUNPEI" "/d3,20")
    : >"$work/err"
    : >"$work/host-err"
    if [ "$way" = limit ]; then
        head -c "$old" /dev/zero | tr '\0' x >"$file"
        (
            set -o posix
            trap '' XFSZ
            ulimit -f 1
            exec env LC_ALL="$wine_locale" "$wine" "$host" "$code_page" "$target" "$(windows_path "$work/err")" "${page_words[@]}"
        ) 2>"$work/host-err"
        got=$?
    else
        in_full_file_system "$code_page" "$target" "$old" "${page_words[@]}"
        got=$?
    fi
    head -c "$old" /dev/zero | tr '\0' x >"$work/want-out"
    local text
    text=$(cat "$work/err")
    if [ "$got" = 2 ] && cmp -s "$work/out" "$work/want-out" && [[ $text == "vessarin: "?* ]] &&
        [ "$(wc -l <"$work/err")" = 1 ]; then
        return 0
    fi
    echo "status $got, the file holds $(wc -c <"$work/out") bytes (expected $old), standard error: $(cat "$work/err")"
    [ -s "$work/host-err" ] && cat "$work/host-err"
    return 1
}

# in_full_file_system CODE-PAGE TARGET OLD PROGRAM WORDS...: runs console_host in a mount
# namespace of its own (unshare -rm) where a tmpfs of 4,096 bytes, holding a file of OLD
# bytes, is mounted on small; copies that file to out afterwards. Files are opened by the
# wineserver, which must therefore see the tmpfs: the namespace runs one of its own, for a
# twin of the tests' prefix (the same drive_c, copies of the registry), which it ends before
# the namespace goes.
in_full_file_system() {
    local code_page=$1 target=$2 old=$3
    shift 3
    rm -rf "$work/twin"
    mkdir -p "$work/twin/dosdevices" "$work/small"
    cp "$WINEPREFIX"/*.reg "$WINEPREFIX/.update-timestamp" "$work/twin/"
    ln -s "$WINEPREFIX/drive_c" "$work/twin/drive_c"
    ln -s ../drive_c "$work/twin/dosdevices/c:"
    ln -s / "$work/twin/dosdevices/z:"
    # shellcheck disable=SC2016 # expanded by the namespace's shell
    WINEPREFIX=$work/twin unshare -rm bash -c '
        mount -t tmpfs -o size=4k tmpfs "$1" || exit 125
        head -c "$2" /dev/zero | tr "\0" x >"$1/out"
        env LC_ALL="$3" "${@:5}"
        status=$?
        cp "$1/out" "$4"
        "$WINESERVER" -k
        exit $status' sh "$work/small" "$old" "$wine_locale" "$work/out" \
        "$wine" "$host" "$code_page" "$target" "$(windows_path "$work/err")" "$@" 2>"$work/host-err"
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

# names_cause CODE-PAGE OUT MESSAGE-FILE: with standard error in a file, the failure line is
# "vessarin: ", the system's message for the cause and LF, in code page 932 under code page
# 932, in EUC-JP under 20932, and in UTF-8 under any other and without a console.
names_cause() {
    local code_page=$1 out=$2 message=$3
    run_windows "$code_page" "$out" file /d3,20
    { printf 'vessarin: '; cat "$message"; printf '\n'; } >"$work/want-line"
    case $code_page in
    932) iconv -f UTF-8 -t CP932 "$work/want-line" >"$work/want-err" ;;
    20932) iconv -f UTF-8 -t EUC-JP "$work/want-line" >"$work/want-err" ;;
    *) cp "$work/want-line" "$work/want-err" ;;
    esac
    [ "$got" = 2 ] && [ ! -s "$work/out" ] && cmp -s "$work/err" "$work/want-err" && return 0
    echo "status $got, or another line than: $(cat "$work/want-line")"
    show_difference "$work/want-err" "$work/err"
    return 1
}

# ends_unseen nowindow|hidden out|err|both WORDS: in a console of its own that nobody can
# see, with the named stream (or both) on a pipe, the program writes and ends by itself.
ends_unseen() {
    local kind=$1 piped=$2 words=$3
    run_native 65001 "$words"
    case $piped in
    out) cp "$work/want-out" "$work/want-piped" ;;
    err) cp "$work/want-err" "$work/want-piped" ;;
    both) cat "$work/want-out" "$work/want-err" >"$work/want-piped" ;;
    esac
    LC_ALL=$wine_locale "$wine" "$host" alone "$kind" "$piped" "$exe_path" "$words" >"$work/piped" 2>"$work/host-err"
    got=$?
    [ "$got" = "$want" ] && cmp -s "$work/piped" "$work/want-piped" && return 0
    echo "status $got (expected $want), or the pipe holds other bytes"
    show_difference "$work/want-piped" "$work/piped"
    return 1
}

# open_window OUT PROGRAM [WORD...]: console_host makes a console with a window, starts the
# program suspended in it, with its standard output on that console (OUT console) or in
# the file out (OUT file), and leaves it; the X window's id is in window. tell and
# close_window talk to console_host and end it.
windows_opened=0
open_window() {
    windows_opened=$((windows_opened + 1))
    local title="vessarin test $$ $windows_opened"
    rm -f "$work/to-host" "$work/from-host" "$work/screen"
    mkfifo "$work/to-host" "$work/from-host"
    local out=console
    if [ "$1" = file ]; then
        : >"$work/out"
        out=$(windows_path "$work/out")
    fi
    shift
    LC_ALL=$window_locale "$wine" "$host" window "$title" "$(windows_path "$work/screen")" "$out" "$@" \
        <"$work/to-host" >"$work/from-host" 2>"$work/host-err" &
    host_pid=$!
    exec {to_host}>"$work/to-host" {from_host}<"$work/from-host"
    reply=
    read -r -t 300 reply <&"$from_host"
    [ "$reply" = ready ] || { echo "console_host did not start the program: $(cat "$work/host-err")"; return 1; }
    # The first window in a new prefix may take more than ten seconds.
    window=$(timeout 300 xdotool search --sync --limit 1 --name "^$title\$" 2>/dev/null)
    [ -n "$window" ] || { echo "no window titled $title"; return 1; }
}

# tell COMMAND EXPECTED-ANSWER: sends console_host a command; its answer is in reply.
tell() {
    printf '%s\n' "$1" >&"$to_host"
    reply=
    read -r -t 300 reply <&"$from_host"
    [ "$reply" = "$2" ] && return 0
    echo "$1: console_host answered [$reply], expected [$2]"
    return 1
}

close_window() {
    exec {to_host}>&- {from_host}<&-
    wait "$host_pid"
}

# type_keys KEY...: xdotool types into the console's window (without a window manager it
# can only send the keys to the window, not give it the focus).
type_keys() {
    xdotool key --window "$window" "$@" 2>/dev/null
}

# screenshot NAME: the console's window as NAME.png in SCREENSHOTS, for a person to look at.
# The console draws its text a little after it has it, so the picture is taken again until
# it holds text (glyphs give many shades of grey) and two in a row are the same.
screenshot() {
    local tries=0
    rm -f "$work/last.png"
    while :; do
        import -window "$window" "$work/shot.png" || return 1
        if [ "$(identify -format %k "$work/shot.png")" -gt 16 ] && [ -f "$work/last.png" ] &&
            compare -metric AE "$work/shot.png" "$work/last.png" null: 2>/dev/null; then
            break
        fi
        tries=$((tries + 1))
        [ "$tries" -lt 100 ] || break
        mv "$work/shot.png" "$work/last.png"
        sleep 0.1
    done
    mv "$work/shot.png" "$screenshots/$1.png"
}

# want_question WORDS...: the console must show the program's output for the words and the
# question after it; with out=file, its standard error alone.
want_question() {
    run_native 65001 "$@"
    if [ "${out:-console}" = file ]; then
        cat "$work/want-err" >"$work/want-screen"
    else
        cat "$work/want-out" "$work/want-err" >"$work/want-screen"
    fi
    printf '%s' "$prompt" >>"$work/want-screen"
}

# screen_is FILE: the console's text, as console_host last wrote it, is the file's.
screen_is() {
    cmp -s "$work/screen" "$1" && return 0
    echo "the console shows other text:"
    diff "$1" "$work/screen" | head -n 8
    return 1
}

# asks_in_window NAME OUT WORDS...: alone in a console with a window, as after a start from
# Explorer, the program writes, asks for a key and waits: the key typed into the window
# is the one that answers, and the status is the Linux build's. With OUT file, standard
# output goes to a file, which then holds the Linux build's output, and the question still
# comes since standard error is on the console. The screenshot goes to NAME.png.
asks_in_window() {
    local name=$1 out=$2 ok=0
    shift 2
    want_question "$@"
    open_window "$out" "$exe_path" "$@" || { close_window; return 1; }
    if tell resume resumed && tell question asked && screen_is "$work/want-screen"; then
        screenshot "$name" || ok=1
        # Only the release of the space, the key that answered, is left unread.
        type_keys space
        tell "end 20" "status $want left -20" || ok=1
    else
        ok=1
    fi
    close_window
    if [ "$out" = file ] && ! cmp -s "$work/out" "$work/want-out"; then
        echo "the file of standard output differs"
        show_difference "$work/want-out" "$work/out"
        ok=1
    fi
    return "$ok"
}

# drops_early_keys: Enter, typed into the window before the program ran, does not answer
# the question: the space typed after it does.
drops_early_keys() {
    local ok=0
    want_question /d3,20
    open_window console "$exe_path" /d3,20 || { close_window; return 1; }
    type_keys Return
    if tell "typed 0d" typed && tell resume resumed && tell question asked && screen_is "$work/want-screen"; then
        type_keys space
        tell "end 20" "status 0 left -20" || ok=1
    else
        ok=1
    fi
    close_window
    return "$ok"
}

# ignores_lone_keys: a release alone (Enter's), and Shift, Ctrl and Alt alone, do not
# answer the question: the space typed after them does.
ignores_lone_keys() {
    local ok=0
    want_question /d3,20
    open_window console "$exe_path" /d3,20 || { close_window; return 1; }
    if tell resume resumed && tell question asked; then
        xdotool keyup --window "$window" Return 2>/dev/null
        type_keys Shift_L Control_L Alt_L space
        tell "end 20" "status 0 left -20" || ok=1
    else
        ok=1
    fi
    close_window
    return "$ok"
}

# shares_window: started by cmd.exe in a window, the program shares that console, writes
# and ends by itself; the console shows the reading and no question.
shares_window() {
    local ok=0
    run_native 65001 /d3,20
    open_window console cmd.exe /c "$exe_path" /d3,20 || { close_window; return 1; }
    if tell resume resumed && tell end "status 0 left" && screen_is "$work/want-out"; then
        screenshot shared || ok=1
    else
        ok=1
    fi
    close_window
    return "$ok"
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
    "--json /?"
    "/x --json"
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
    for words in "/d3,20 /sKATOH,JUNPEI /t1990,5,3" "" "--help" "--json /d3,20 /sKATOH,JUNPEI /t1990,5,3"; do
        # shellcheck disable=SC2086 # the words are split on purpose
        judge "[$words] to pipes, $code_page" writes_as_linux "$code_page" pipe "$([ "$code_page" = none ] && echo file || echo pipe)" $words
    done
    # The JSON document is UTF-8 in a file whatever the code page, as the Linux build's is
    # in every locale.
    judge "[--json] to files, $code_page" writes_as_linux "$code_page" file file --json /t1990,5,3 /sKATOH,BCD /d3,20
    judge "full disk, $code_page" fails_to_write "$code_page" full file /d3,20
    judge "closed output, $code_page" fails_to_write "$code_page" closed file /d3,20
    # A file that cannot take the whole page keeps what it held before. Without a console,
    # wine makes standard output's handle from the Unix descriptor, and that handle refuses
    # SetEndOfFile (ERROR_INVALID_HANDLE), which a handle from Windows never does: the cut
    # is tested where console_host opens the file as a Windows parent does.
    if [ "$code_page" != none ]; then
        judge "file-size limit, a fresh file, $code_page" keeps_file "$code_page" limit new 0
        judge "file-size limit, appending, $code_page" keeps_file "$code_page" limit append 300
    fi
    if [ "$code_page" = 932 ] || [ "$code_page" = 65001 ]; then
        # shellcheck disable=SC2016 # expanded by the namespace's shell
        if unshare -rm sh -c 'mount -t tmpfs -o size=4k tmpfs "$1"' sh "$work" 2>/dev/null; then
            judge "full file system, appending, $code_page" keeps_file "$code_page" tmpfs append 3500
        else
            echo "skipped: the full file system case needs root or unshare -rm to mount a tmpfs"
        fi
    fi
    if [ "$code_page" != none ]; then
        judge "pipe nobody reads, $code_page" fails_to_write "$code_page" broken file /d3,20
        # A pipe in non-blocking mode whose buffer is full takes nothing, and says so by a
        # write that succeeds having written no byte: the run must end at once, not retry.
        judge "full non-blocking pipe, $code_page" fails_to_write "$code_page" nowait file /d3,20
    fi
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
        # The help's further lines hold characters that the readings and the usage text do not.
        run_native 65001 --help
        cp "$work/want-out" "$work/help"
        judge "help on the console, $code_page" shows $code_page console console 0 "$work/help" --help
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
messages)
    # On a Japanese system the failure line holds Windows' Japanese message, which must be
    # written in the character set of the console's code page like the page itself, and
    # must name the cause that each write met.
    wine_locale=ja_JP.UTF-8
    for cause in "full 112" "broken 232" "closed 6"; do
        # ERROR_DISK_FULL, ERROR_NO_DATA ("the pipe is being closed") and ERROR_INVALID_HANDLE.
        LC_ALL=$wine_locale "$wine" "$host" message "${cause#* }" >"$work/message-${cause% *}"
        if LC_ALL=C grep -q '[^ -~]' "$work/message-${cause% *}"; then
            pass
        else
            fail "the message for error ${cause#* } is not Japanese: this suite proves nothing"
        fi
    done
    for code_page in 932 20932 65001 437 none; do
        judge "full disk, the message in Japanese, $code_page" names_cause "$code_page" full "$work/message-full"
        judge "closed output, the message in Japanese, $code_page" names_cause "$code_page" closed "$work/message-closed"
        [ "$code_page" != none ] &&
            judge "pipe nobody reads, the message in Japanese, $code_page" names_cause "$code_page" broken "$work/message-broken"
    done
    ;;
hidden)
    # A console of its own that nobody can see, as a parent that starts the program with
    # CREATE_NO_WINDOW (a scheduler, a GUI program) gives it, or with its window hidden:
    # whichever of its streams the console shows, nobody could answer a question, and the
    # program must end by itself.
    for kind in nowindow hidden; do
        for run in "out /d3,20" "err /d3,20" "out /x" "err /x"; do
            piped=${run%% *}
            words=${run#* }
            judge "[$words] in a console nobody can see ($kind), standard $piped on a pipe" ends_unseen "$kind" "$piped" "$words"
        done
    done
    # With both streams on pipes nobody would see the question either.
    for words in "/d3,20" "/x"; do
        judge "[$words] in a console without a window, both streams on a pipe" ends_unseen nowindow both "$words"
    done
    # Sharing the console, as under cmd.exe or PowerShell, it never waits: the run ends by
    # itself, and nothing but the reading is on the screen.
    run_native 65001 /d3,20
    cp "$work/want-out" "$work/day"
    judge "a shared console does not wait" shows 65001 console console 0 "$work/day" /d3,20
    ;;
window)
    # Consoles with a window on the tests' X display, typed into with xdotool. Alone in
    # one, as after a start from Explorer, the program asks for a key after writing, and
    # waits until a key is typed into that window.
    mkdir -p "$screenshots"
    judge "no words, alone in a console with a window" asks_in_window usage console
    judge "[/d3,20] alone in a console with a window" asks_in_window day console /d3,20
    judge "[/x] alone in a console with a window, standard output in a file" asks_in_window usage-output-in-file file /x
    judge "Enter typed before the question does not answer it" drops_early_keys
    judge "a release alone, Shift, Ctrl and Alt do not answer the question" ignores_lone_keys
    judge "under cmd.exe in a window it shares the console and does not wait" shares_window
    ;;
cut)
    # A failed write is cut back only in a file that the page was to extend, and only as far
    # as the page grew it: a file handed over at its start, and the bytes that another writer
    # appended between the failed write and the cut, stay. The race cannot be timed in a
    # whole run, so console_host runs the program's own two steps with the writer between.
    "$wine" "$host" cut "$(windows_path "$work")" >"$work/cut" 2>"$work/host-err"
    status=$?
    while IFS= read -r line; do
        case $line in
        ok\ *) pass ;;
        *) line=${line%$'\r'}; fail "${line#FAIL }" ;;
        esac
    done <"$work/cut"
    [ -s "$work/cut" ] || fail "console_host cut wrote nothing (status $status): $(cat "$work/host-err")"
    [ "$status" = 0 ] || [ "$failed" != 0 ] || fail "console_host cut ended with status $status"
    ;;
*)
    echo "cli_test.sh: unknown suite $suite"
    exit 2
    ;;
esac

finish "windows_$suite"
