#!/usr/bin/env bash
# Keeps the manual pages and the README true to the program: every example's output is
# what the program writes, the exit statuses are the program's, every option is described,
# and groff formats both pages without a warning.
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
        $0 ~ start { inside = 1; next }
        $0 ~ end { inside = 0; next }
        inside && /^\$ vessarin / { n++; sub(/^\$ vessarin /, ""); print > (dir "/words" n); out = dir "/want" n; printf "" > out; next }
        inside && /^\$ / { out = ""; next }
        inside && out != "" { print >> out }
    ' "$file"
    local count=0
    for words_file in "$work"/words*; do
        [ -e "$words_file" ] || break
        local n=${words_file##*/words}
        # shellcheck disable=SC2046 # the example's words are split on purpose
        LC_ALL=C.UTF-8 "$program" $(cat "$words_file") >"$work/got"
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

# Formatted as man formats a UTF-8 page, neither page gives groff anything to warn about.
if command -v groff >/dev/null; then
    for page in "${pages[@]}"; do
        warnings=$(groff -k -man -Tutf8 -ww -z "$page" 2>&1)
        if [ -z "$warnings" ]; then
            pass
        else
            fail "groff warns about ${page#"$root"/}:"
            echo "$warnings" | head -n 5
        fi
    done
else
    echo "skipped: groff is not installed"
fi

finish documentation
