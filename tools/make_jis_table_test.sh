#!/usr/bin/env bash
# Runs the table's tool on small sources and compares the tables it writes: which string
# literals it reads, the bytes it gives each character, the characters it refuses, its
# hash at full load, and what it says about the table it replaces.
tool=${1:?usage: make_jis_table_test.sh PATH-TO-MAKE_JIS_TABLE}
# shellcheck source=../tests/harness.sh
source "$(dirname "$0")/../tests/harness.sh"
export LC_ALL=C.UTF-8

# The keys of a table's occupied slots (the characters' UTF-8 bytes in hexadecimal), sorted.
keys_of_table() {
    sed -n 's/^    {0x\([0-9A-F]*\),.*/\1/p' "$1" | grep -v '^000000$' | sort
}
# The keys of the characters of a UTF-8 text, in the table's form, sorted: a key starts at
# each byte that is not a continuation byte (0x80 to 0xBF).
keys_of_text() {
    printf '%s' "$1" | od -An -v -tx1 | tr -s ' ' '\n' | grep . | awk '
        function put() { if (key != "") { while (length(key) < 6) key = "0" key; print toupper(key) } }
        /^[89ab]/ { key = key $1; next }
        { put(); key = $1 }
        END { put() }' | sort -u
}

# Which string literals are read. Each source must give exactly the characters after the
# bar: those of its string literals, never those of comments, character literals or
# digit separators that the reader took for something else.
while IFS='|' read -r source want; do
    printf '%b\n' "$source" >"$work/case.cpp"
    rm -f "$work/table.hpp"
    if ! "$tool" "$work/table.hpp" "$work/case.cpp" 2>"$work/err"; then
        fail "reading [$source]: the tool failed: $(cat "$work/err")"
    elif [ "$(keys_of_table "$work/table.hpp")" != "$(keys_of_text "$want")" ]; then
        fail "reading [$source]: want the characters [$want], got the keys $(keys_of_table "$work/table.hpp" | tr '\n' ' ')"
    else
        pass
    fi
done <<'EOF'
"鬱"|鬱
// the reading's\n"鬱"|鬱
/* the reading's */ "鬱"|鬱
/* a *//* b */ "鬱"|鬱
/*/ "院" */ "鬱"|鬱
"\\"" "鬱"|鬱
"\\\\" "鬱"|鬱
"院\\"鬱"|院鬱
int n = 1'000; const char* s = "鬱";|鬱
auto m = 0x1'F'f; auto f = 1'0.5'0; "鬱"|鬱
auto c = u8'"'; auto d = L'\\''; "鬱"|鬱
'"' "鬱" '"'|鬱
// "院"\n/* "院" */ "鬱"|鬱
R"x(")院)x" "鬱"|院鬱
u8R"(\\)" "鬱"|鬱
u8R"(")院)"|院
"line one\\\n院" "鬱"|院鬱
"ABC"|
EOF

# Quoted includes are read too, beside the including file and then in the -I folders.
mkdir -p "$work/src/readings" "$work/other"
printf '#include "texts.hpp"\n#include "readings/more.hpp"\n#include <vector>\n"鬱"\n' >"$work/other/main.cpp"
printf '"院"\n' >"$work/other/texts.hpp"
printf '#include "../other/texts.hpp"\n"泛"\n' >"$work/src/readings/more.hpp"
rm -f "$work/table.hpp"
if "$tool" -I "$work/src" "$work/table.hpp" "$work/other/main.cpp" 2>"$work/err" &&
    [ "$(keys_of_table "$work/table.hpp")" = "$(keys_of_text 鬱院泛)" ]; then
    pass
else
    fail "includes: $(cat "$work/err") $(keys_of_table "$work/table.hpp" 2>/dev/null | tr '\n' ' ')"
fi
# Without -I, an include beside the including file is found all the same.
rm -f "$work/table.hpp"
if "$tool" "$work/table.hpp" "$work/other/main.cpp" 2>"$work/err" &&
    [ "$(keys_of_table "$work/table.hpp")" = "$(keys_of_text 鬱院)" ]; then
    pass
else
    fail "an include beside the source, no -I: $(cat "$work/err") $(keys_of_table "$work/table.hpp" 2>/dev/null | tr '\n' ' ')"
fi

# A table without a source is a mistake of the command line, not a table of no characters.
rm -f "$work/table.hpp"
"$tool" "$work/table.hpp" 2>"$work/err"
status=$?
if [ $status = 2 ] && grep -q '^usage: make_jis_table ' "$work/err" && [ ! -e "$work/table.hpp" ]; then
    pass
else
    fail "a table and no source: status $status, $(cat "$work/err")"
fi

# The bytes of each character, in code page 932 and EUC-JP: the first and last cells of
# odd and even rows, the gap at 0x7F of an odd row's trail bytes, and the rows on either
# side of 62|63, where code page 932's lead bytes jump from 0x9F to 0xE0.
cat >"$work/want" <<'EOF'
    {0xE38080, {0x81, 0x40}, {0xA1, 0xA1}},
    {0xE58686, {0x89, 0x7E}, {0xB1, 0xDF}},
    {0xE59C92, {0x89, 0x80}, {0xB1, 0xE0}},
    {0xE5BF9C, {0x89, 0x9E}, {0xB1, 0xFE}},
    {0xE6B39B, {0x9F, 0xA0}, {0xDE, 0xA2}},
    {0xE6BCBE, {0xE0, 0x40}, {0xDF, 0xA1}},
    {0xE78699, {0xEA, 0xA4}, {0xF4, 0xA6}},
    {0xE88383, {0x88, 0xDD}, {0xB0, 0xDF}},
    {0xE8908E, {0x88, 0xDE}, {0xB0, 0xE0}},
    {0xE999A2, {0x89, 0x40}, {0xB1, 0xA1}},
EOF
printf '"　円園応泛漾熙胃萎院"\n' >"$work/case.cpp"
rm -f "$work/table.hpp"
if "$tool" "$work/table.hpp" "$work/case.cpp" 2>"$work/err"; then
    grep -v '{0x000000' "$work/table.hpp" | grep '^    {0x' | sort >"$work/got"
    if cmp -s "$work/got" "$work/want"; then
        pass
    else
        fail "bytes: $(diff "$work/want" "$work/got")"
    fi
else
    fail "bytes: the tool failed: $(cat "$work/err")"
fi

# Characters that are not one JIS X 0208 character in both sets fail the tool, which names
# the character and the line where it is used, and writes nothing. Each row is a source as
# printf %b writes it, the character's name and its line: a backslash that continues a
# string literal on the next line still counts that line, and characters of two, three and
# four bytes, the lead byte 0xE0 and the first three-byte character U+0800 among them, are
# named whole.
while IFS='|' read -r source name line; do
    printf '%b\n' "$source" >"$work/case.cpp"
    name=$(printf '%b' "$name")
    rm -f "$work/table.hpp"
    "$tool" "$work/table.hpp" "$work/case.cpp" 2>"$work/err"
    status=$?
    want="make_jis_table: $name ($work/case.cpp:$line) is not one JIS X 0208 character in both CP932 and EUC-JP"
    if [ $status = 1 ] && [ "$(cat "$work/err")" = "$want" ] && [ ! -e "$work/table.hpp" ]; then
        pass
    else
        fail "refusing $name: status $status, $(cat "$work/err")"
    fi
done <<'EOF'
"鬱€"|U+20AC €|1
"ｱ"|U+FF71 ｱ|1
"髙"|U+9AD9 髙|1
"😀"|U+1F600 😀|1
"ก"|U+0E01 ก|1
"é"|U+00E9 é|1
"\u0800"|U+0800 \u0800|1
"one \\\ntwo"\n"€"|U+20AC €|3
EOF

# A table at full load: 512 characters drawn from all of JIS X 0208 by a fixed linear
# congruential sequence. Most such sets fit with the first or second multiplier the
# search tries; this one needs nine, so a search that gives up early fails it. Each key
# must be found where the table's own hash and displacements place it.
mapfile -t pool < <(
    for ((row = 1; row <= 84; row++)); do
        for ((cell = 1; cell <= 94; cell++)); do
            printf '\\x%02x\\x%02x\\n' $((row + 160)) $((cell + 160))
        done
    done | { read -r -d '' format; printf '%b' "$format"; } | iconv -c -f EUC-JP -t UTF-8 | grep -v '^$'
)
declare -A drawn=()
x=61714
text=
while [ ${#drawn[@]} -lt 512 ]; do
    x=$(((x * 1103515245 + 12345) % 2147483648))
    k=$(((x >> 8) % ${#pool[@]}))
    [ -n "${drawn[$k]:-}" ] && continue
    drawn[$k]=1
    text+=${pool[k]}
done
printf '"%s"\n' "$text" >"$work/case.cpp"
rm -f "$work/table.hpp"
if [ ${#pool[@]} != 6879 ]; then
    fail "full load: iconv gives ${#pool[@]} characters of JIS X 0208, not 6879"
elif ! "$tool" "$work/table.hpp" "$work/case.cpp" 2>/dev/null; then
    fail "full load: the tool found no table for 512 characters"
else
    multiplier=$(sed -n 's/.*MULTIPLIER = \([0-9]*\)U;/\1/p' "$work/table.hpp")
    mapfile -t displacement < <(sed -n '/DISPLACEMENT{/,/};/p' "$work/table.hpp" | tr -c '0-9\n' ' ' | tr -s ' ' '\n' | grep . | tail -n 128)
    mapfile -t slot < <(sed -n 's/^    {0x\([0-9A-F]*\),.*/\1/p' "$work/table.hpp")
    misplaced=0
    for key in $(keys_of_text "$text"); do
        product=$(((0x$key * multiplier) & 0xFFFFFFFF))
        place=$((((product >> 15) & 1023) ^ displacement[product >> 25]))
        [ "${slot[place]}" = "$key" ] || misplaced=$((misplaced + 1))
    done
    if [ $misplaced = 0 ] && [ "$(keys_of_table "$work/table.hpp" | wc -l)" = 512 ]; then
        pass
    else
        fail "full load: $misplaced of 512 keys are not where the hash places them"
    fi
fi
for ((k = 0; k < ${#pool[@]}; k++)); do
    [ -z "${drawn[$k]:-}" ] && break
done
printf '"%s%s"\n' "$text" "${pool[k]}" >"$work/case.cpp"
if "$tool" "$work/table.hpp" "$work/case.cpp" 2>"$work/err"; then
    fail "513 characters: the tool wrote a table"
elif grep -qx 'make_jis_table: 513 characters need a larger table' "$work/err"; then
    pass
else
    fail "513 characters: $(cat "$work/err")"
fi

# What the tool says against the table it replaces: the first line names the command that
# writes it; a write names what it adds and removes; a check writes nothing and fails,
# naming what the table lacks and the command.
printf '"鬱院"\n' >"$work/old.cpp"
printf '"鬱"\n\n"泛"\n' >"$work/new.cpp"
rm -f "$work/table.hpp"
"$tool" "$work/table.hpp" "$work/old.cpp" 2>/dev/null
cp "$work/table.hpp" "$work/old-table.hpp"
# shellcheck disable=SC2016 # the backquotes are the line's own
if [ "$(head -n 1 "$work/table.hpp")" = '// Written by `cmake --build build --target jis_table` (tools/make_jis_table.cpp); do not edit.' ]; then
    pass
else
    fail "first line: $(head -n 1 "$work/table.hpp")"
fi
if "$tool" --check "$work/table.hpp" "$work/old.cpp" 2>"$work/err" && [ ! -s "$work/err" ]; then
    pass
else
    fail "check of a current table: $(cat "$work/err")"
fi
"$tool" --check --command "make tables" "$work/table.hpp" "$work/new.cpp" 2>"$work/err"
status=$?
cat >"$work/want" <<EOF
make_jis_table: $work/table.hpp lacks U+6CDB 泛 ($work/new.cpp:3)
make_jis_table: $work/table.hpp holds U+9662 院, which no text uses
make_jis_table: write it anew with: make tables
EOF
if [ $status = 1 ] && cmp -s "$work/err" "$work/want" && cmp -s "$work/table.hpp" "$work/old-table.hpp"; then
    pass
else
    fail "check of a table that lacks a character: status $status, $(cat "$work/err")"
fi
"$tool" "$work/table.hpp" "$work/new.cpp" 2>"$work/err"
status=$?
cat >"$work/want" <<EOF
make_jis_table: adds U+6CDB 泛 ($work/new.cpp:3)
make_jis_table: removes U+9662 院
EOF
if [ $status = 0 ] && cmp -s "$work/err" "$work/want" && [ "$(keys_of_table "$work/table.hpp")" = "$(keys_of_text 鬱泛)" ]; then
    pass
else
    fail "writing over a table: status $status, $(cat "$work/err")"
fi
sed -i '1s/.*/\/\/ edited/' "$work/table.hpp"
"$tool" --check "$work/table.hpp" "$work/new.cpp" 2>"$work/err"
status=$?
cat >"$work/want" <<EOF
make_jis_table: $work/table.hpp is not what the tool writes from the texts
make_jis_table: write it anew with: cmake --build build --target jis_table
EOF
if [ $status = 1 ] && cmp -s "$work/err" "$work/want"; then
    pass
else
    fail "check of an edited table: status $status, $(cat "$work/err")"
fi

finish make_jis_table
