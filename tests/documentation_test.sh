#!/usr/bin/env bash
# Keeps the manual pages and the README true to the program: every example's output is
# what the program writes, the exit statuses are the program's, every option is described,
# and man shows both pages without a warning and well broken into lines at the widths of
# common terminals.
program=${1:?usage: documentation_test.sh PATH-TO-VESSARIN}
# shellcheck source=harness.sh
source "$(dirname "$0")/harness.sh"
root=$(cd "$(dirname "$0")/.." && pwd)
pages=("$root/man/vessarin.6" "$root/man/ja/vessarin.6")

# Splits the examples of a file into one expected-output file per "$ vessarin WORDS" line
# and checks each against the program. START and END match the lines that open and close
# an example block; roff escapes are undone for the manual pages.
check_examples() {
    local file=$1 start=$2 end=$3
    awk -v start="$start" -v end="$end" -v dir="$work" '
        $0 ~ start { inside = 1; out = ""; next }
        $0 ~ end { inside = 0; next }
        inside && /^\$ vessarin / { n++; sub(/^\$ vessarin /, ""); print > (dir "/words" n); out = dir "/want" n; printf "" > out; next }
        inside && /^\$ / { out = ""; next }
        inside && out != "" { print >> out }
    ' "$file"
    local count=0
    for words_file in "$work"/words*; do
        [ -e "$words_file" ] || break
        local n=${words_file##*/words}
        if grep -q ' | ' "$words_file"; then
            # A pipeline into another command (jq) runs as the shell would run it.
            LC_ALL=C.UTF-8 bash -c "\"\$0\" $(cat "$words_file")" "$program" >"$work/got"
        else
            # shellcheck disable=SC2046 # the example's words are split on purpose
            LC_ALL=C.UTF-8 "$program" $(cat "$words_file") >"$work/got"
        fi
        sed -e 's/\\e/\\/g; s/\\-/-/g; s/\\&//g' "$work/want$n" >"$work/want"
        if cmp -s "$work/got" "$work/want"; then
            pass
        else
            fail "${file#"$root"/}: the example 'vessarin $(cat "$words_file")' is not what the program writes"
            diff "$work/want" "$work/got" | head -n 6
        fi
        count=$((count + 1))
        rm -f "$words_file" "$work/want$n"
    done
    [ $count -gt 0 ] || fail "${file#"$root"/}: no examples found"
}

check_examples "$root/README.md" '^```text$' '^```$'
for page in "${pages[@]}"; do
    check_examples "$page" '^\.EX$' '^\.EE$'
done

# The exit statuses a page lists are exactly the program's.
statuses=$(sed -n 's/^inline constexpr int EXIT_[A-Z_]* = \([0-9]\);$/\1/p' "$root/src/front/entry.hpp" | sort | tr '\n' ' ')
for page in "${pages[@]}"; do
    listed=$(awk '/^\.SH/ { inside = ($0 ~ /EXIT STATUS|終了ステータス/) } inside && /^\.B [0-9]+$/ { print $2 }' "$page" |
        sort | tr '\n' ' ')
    if [ "$listed" = "$statuses" ]; then
        pass
    else
        fail "${page#"$root"/} lists exit statuses '$listed', the program has '$statuses'"
    fi
    for option in t s d; do
        if grep -q "^\.BI /$option " "$page" && grep -q "^\.RB \[ /$option " "$page"; then
            pass
        else
            fail "${page#"$root"/} does not describe /$option in SYNOPSIS and DESCRIPTION"
        fi
    done
done

# The help and version words do what both pages say, on standard output with status 0: the
# version the pages carry, and the usage text followed by one line for each word that it
# does not show, in the order the pages name them, each line the word and what it does.
usage=$(LC_ALL=C.UTF-8 "$program" 2>&1 >/dev/null)
version=$(sed -n 's/^\.TH [^"]*"\([^"]*\)".*/\1/p' "${pages[0]}")
not_shown=(--json --help '-?' '/?' --version)
for page in "${pages[@]}"; do
    # The paragraph of the help words, from its tag to the next one, with roff's quotes and
    # hyphens made plain.
    listed=$(sed -n '/^\.BR \\-\\-help ", "/,/^\.TP/p' "$page" | sed -e 's/\\(aq//g' -e 's/\\-/-/g')
    order=$(grep -oE -- "--json|--help|-\?|/\?|--version" <<<"${listed#*$'\n'}" | tr '\n' ' ')
    if [ "$order" = "${not_shown[*]} " ]; then
        pass
    else
        fail "${page#"$root"/} names the words of the help as '$order'"
    fi
done
help_lines() {
    local word
    for word in "${not_shown[@]}"; do
        [ -n "$1" ] || return 1
        case ${1%%$'\n'*} in
        *" $word …… "?*) ;;
        *) return 1 ;;
        esac
        case $1 in
        *$'\n'*) set -- "${1#*$'\n'}" ;;
        *) set -- "" ;;
        esac
    done
    [ -z "$1" ]
}
for word in --help '-?' '/?' --version; do
    got=$(LC_ALL=C.UTF-8 "$program" "$word" 2>"$work/stderr")
    status=$?
    if [ "$word" = --version ]; then
        [ "$got" = "$version" ]
    else
        [ "${got#"$usage"$'\n'}" != "$got" ] && help_lines "${got#"$usage"$'\n'}"
    fi
    matches=$?
    if [ "$status" = 0 ] && [ "$matches" = 0 ] && [ ! -s "$work/stderr" ]; then
        pass
    else
        fail "'vessarin $word' gives status $status and not what the pages say"
    fi
done

# Both pages as man shows them in a UTF-8 locale at 40, 60 and 80 columns: no message from
# troff, each form of the synopsis with the help and version words (quoted so that the
# shell takes them as they are), no option cut inside its brackets and no name cut in two.
# The Japanese page also keeps the Japanese line-breaking rules: no ASCII space after 、 or
# 。, no line that starts with a closing mark or ends with an opening bracket, and no word
# cut at a hyphen. A timeout turns a troff that loops on an unbreakable run into a failure.
render() {
    env -u MANOPT -u MANROFFOPT -u MANROFFSEQ -u MAN_KEEP_FORMATTING MAN_DISABLE_SECCOMP=1 \
        MANWIDTH="$2" LC_ALL=C.UTF-8 timeout 20 man --warnings=all -l "$1" 2>"$work/messages"
}

# The lines of the section with the heading $1, read from standard input.
section() {
    awk -v heading="$1" '/^[^ ]/ { inside = ($0 == heading); next } inside'
}

# Prints, from the page on standard input, each line that begins with the rest of a name
# that the line before cut at a hyphen or hyphenated; succeeds when there is one.
cut_names() {
    awk -v names="vessarin EUC-JP eucJP Shift-JIS Shift_JIS UTF-8 Windows-31J CP932 MS932 ja_JP.SJIS" '
        BEGIN { count = split(names, list, " ") }
        before != "" {
            for (i = 1; i <= count; i++) {
                if (index(before $1, list[i]) && !index(before, list[i]) && !index($1, list[i])) {
                    print
                    cut = 1
                }
            }
        }
        { before = ""; if ($NF ~ /(-|‐)$/) { before = $NF; sub(/‐$/, "", before) } }
        END { exit !cut }'
}

closing='[、。，．・：；？！）〕］｝」』】ぁぃぅぇぉっゃゅょーァィゥェォッャュョ]'
opening='[（〔［｛「『【]'
if command -v man >/dev/null && command -v groff >/dev/null; then
    for page in "${pages[@]}"; do
        name=${page#"$root"/}
        heading=SYNOPSIS
        [[ $page == */ja/* ]] && heading=書式
        for width in 40 60 80; do
            if ! render "$page" "$width" >"$work/page"; then
                fail "$name at $width columns: man fails or does not finish"
                continue
            fi
            if [ -s "$work/messages" ]; then
                fail "$name at $width columns: troff warns:"
                head -n 5 "$work/messages"
            else
                pass
            fi
            section "$heading" <"$work/page" >"$work/synopsis"
            if awk '{ n = gsub(/\[/, "["); m = gsub(/\]/, "]"); if (n != m) bad = 1 } END { exit !bad }' \
                "$work/synopsis"; then
                fail "$name at $width columns: the synopsis breaks inside an option:"
                cat "$work/synopsis"
            else
                pass
            fi
            missing=""
            for word in "--help" "'-?'" "'/?'" "--version"; do
                grep -qF -- "$word" "$work/synopsis" || missing="$missing $word"
            done
            if [ -z "$missing" ]; then
                pass
            else
                fail "$name at $width columns: the synopsis lacks$missing"
            fi
            if cut_names <"$work/page" >"$work/bad"; then
                fail "$name at $width columns cuts a name at the end of a line:"
                head -n 5 "$work/bad"
            else
                pass
            fi
            [[ $page == */ja/* ]] || continue
            if LC_ALL=C.UTF-8 grep -nE -e '[、。] ' -e "^ *$closing" -e "$opening\$" -e '[^ ][-‐]$' \
                "$work/page" >"$work/bad"; then
                fail "$name at $width columns breaks a line against the Japanese rules:"
                head -n 5 "$work/bad"
            else
                pass
            fi
        done
    done
else
    echo "skipped: man or groff is not installed, the pages were not rendered"
fi

finish documentation
