#!/usr/bin/env bash
# Keeps the manual pages, the README and the documents under docs/ true to the program:
# every example's output is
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
# an example block; roff escapes are undone for the manual pages. A file that must hold
# examples fails without them; for the others (OPTIONAL) it is enough that those they hold
# are right.
check_examples() {
    local file=$1 start=$2 end=$3 optional=${4:-}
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
    [ $count -gt 0 ] || [ -n "$optional" ] || fail "${file#"$root"/}: no examples found"
}

check_examples "$root/README.md" '^```text$' '^```$'
check_examples "$root/docs/json.md" '^```text$' '^```$'
for document in "$root"/docs/*.md; do
    [ "$document" = "$root/docs/json.md" ] || check_examples "$document" '^```text$' '^```$' optional
done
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

# The install steps of docs/install.md that need no root, as printed: the install into a
# folder of one's own with the C example of docs/library.md built against it (rpath) and
# the library loaded through LD_LIBRARY_PATH; then a whole install and a component install
# removed through the manifests that it names, with the system's prefix put where the
# test may write. They run against the build that made the program, when it has the
# documented layout and no sanitizer, whose library a plain C program could not link.
build=$(cd "$(dirname "$program")" && pwd)
install_document=$root/docs/install.md
# The sh block of docs/install.md that holds the line $1.
install_block() {
    awk -v line="$1" '/^```sh$/ { inside = 1; block = ""; next }
        /^```$/ { if (inside && found) { printf "%s", block; exit } inside = 0; next }
        inside { block = block $0 "\n"; if ($0 == line) found = 1 }' "$install_document"
}
if [ -f "$build/CMakeCache.txt" ] && grep -qx 'CMAKE_INSTALL_LIBDIR:PATH=lib' "$build/CMakeCache.txt" &&
    grep -qx 'CMAKE_INSTALL_BINDIR:PATH=bin' "$build/CMakeCache.txt" && ! grep -q '^CMAKE_CXX_FLAGS:.*sanitize' "$build/CMakeCache.txt"; then
    tree=$work/tree
    mkdir -p "$tree" "$work/home"
    ln -s "$build" "$tree/build"
    sed -n '/^<!-- library example: c -->/,/^```$/p' "$root/docs/library.md" | sed '1,2d;$d' >"$tree/day.c"
    { sed -n '/^<!-- library example: c-output -->/,/^```$/p' "$root/docs/library.md" | sed '1,2d;$d'; echo 1.00; } >"$work/want"
    install_block 'cmake --install build --prefix "$HOME/opt/vessarin"' >"$work/private.sh"
    if [ -s "$work/private.sh" ] && (cd "$tree" && HOME=$work/home bash -e "$work/private.sh" >"$work/got-all") &&
        grep -v '^-- ' "$work/got-all" | cmp -s - "$work/want"; then
        pass
    else
        fail "docs/install.md's install into a folder of one's own does not give the C example's output and 1.00"
        grep -v '^-- ' "$work/got-all" | diff "$work/want" - | head -n 6
    fi
    # uninstalls MANIFEST COMPONENT...: installs into a fresh prefix, runs docs/install.md's
    # removal for that manifest with the prefix put in, and finds no file left, and no
    # folder but the system's own that an install may find empty.
    shared_folders='bin include lib lib/pkgconfig lib/cmake share share/doc share/man share/man/man3
        share/man/man6 share/man/ja share/man/ja/man6 share/bash-completion share/bash-completion/completions
        share/zsh share/zsh/site-functions share/fish share/fish/vendor_completions.d'
    tr -s ' \n' '\n\n' <<<"$shared_folders" | sed '/^$/d' >"$work/shared-folders"
    uninstalls() {
        local manifest=$1 prefix=$work/prefix-${1%.txt}
        shift
        local options=()
        for component in "$@"; do options+=(--component "$component"); done
        cmake --install "$build" --prefix "$prefix" "${options[@]}" >/dev/null
        install_block "sudo xargs rm -v < build/$manifest" | sed "s|^sudo ||; s|/usr/local|$prefix|g" >"$work/remove.sh"
        if [ -s "$work/remove.sh" ] && [ -s "$build/$manifest" ] && grep -q "^$prefix/" "$build/$manifest" &&
            (cd "$tree" && bash -e "$work/remove.sh" >/dev/null); then
            left=$(cd "$prefix" && find . -mindepth 1 | sed 's|^\./||' | grep -vxF -f "$work/shared-folders")
            [ -z "$left" ] && pass || fail "docs/install.md's removal through build/$manifest leaves: $left"
        else
            fail "docs/install.md's removal through build/$manifest fails"
        fi
    }
    uninstalls install_manifest.txt
    uninstalls install_manifest_program.txt program
else
    echo "skipped: $build is not a plain build with the documented layout; the install steps were not run"
fi

# The completions of bash, zsh and fish offer the same words: the option words of the
# manual page's synopsis, and /t, /s and /d also with -, as the program takes them.
if command -v man >/dev/null; then
    synopsis=$(render "${pages[0]}" 80 | section SYNOPSIS | grep -oE -- "--[a-z]+|'[-/]\?'|\[/[a-z]" |
        sed "s/^\[//; s/'//g; p; s|^/\([tsd]\)$|-\1|" | sort -u | tr '\n' ' ')
    completions=$root/completions
    # shellcheck disable=SC1091 # the completion is a file of the tree
    from_bash=$(source "$completions/vessarin.bash" && COMP_WORDS=(vessarin '') COMP_CWORD=1 &&
        _vessarin 2>/dev/null; printf '%s\n' "${COMPREPLY[@]}" | sort -u | tr '\n' ' ')
    from_zsh=$(sed -n "s/^  '\([^:']*\):.*/\1/p" "$completions/_vessarin" | sort -u | tr '\n' ' ')
    from_fish=$(sed -n "s/^complete -c vessarin -f -a '\([^']*\)'.*/\1/p" "$completions/vessarin.fish" |
        tr ' ' '\n' | sort -u | tr '\n' ' ')
    for shell in bash zsh fish; do
        words=from_$shell
        [ "${!words}" = "$synopsis" ] && pass || fail "the $shell completion offers '${!words}', the synopsis '$synopsis'"
    done
fi

finish documentation
