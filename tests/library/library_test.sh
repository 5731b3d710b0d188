#!/usr/bin/env bash
# libvessarin as a C programmer meets it: installed under a prefix of its own, found
# through pkg-config (and CMake's find_package), compared with the installed terminal
# program in all three character sets, its contract checked from eight threads, and the
# C, CMake and Python examples of docs/library.md run as printed.
build=${1:?usage: library_test.sh BUILD-FOLDER}
# shellcheck source=../harness.sh
source "$(dirname "$0")/../harness.sh"
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# Installed the way a user installs into a private folder: the prefix given at install
# time, not at configure time, so vessarin.pc must find it from where it lies.
prefix=$work/prefix
# The build's own folder for programs: bin, or games in the Debian packages' build.
bindir=$(sed -n 's/^CMAKE_INSTALL_BINDIR:[A-Z]*=//p' "$build/CMakeCache.txt")

# A build for /usr (the Debian packages') names /usr in vessarin.pc, as the system's own
# files do, so it is staged under DESTDIR instead, as a packager stages it, and found
# through pkg-config's sysroot.
if [ "$(sed -n 's/^CMAKE_INSTALL_PREFIX:[A-Z]*=//p' "$build/CMakeCache.txt")" = /usr ]; then
    DESTDIR=$work/root cmake --install "$build" >/dev/null || fail "cmake --install failed"
    prefix=$work/root/usr
    export PKG_CONFIG_SYSROOT_DIR=$work/root
    grep -qx 'prefix=/usr' "$(find "$prefix" -name vessarin.pc)" && pass || fail "vessarin.pc of a build for /usr does not name /usr"
else
    cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
fi
pc=$(find "$prefix" -name vessarin.pc)
export PKG_CONFIG_PATH=${pc%/*}
flags=$(pkg-config --cflags --libs vessarin) || fail "pkg-config does not find vessarin"
libdir=$(pkg-config --variable=libdir vessarin)
[ "$(cd "$libdir" && pwd -P)" = "$(cd "${pc%/*}/.." && pwd -P)" ] && pass ||
    fail "vessarin.pc's libdir $libdir is not the folder it was installed in"
export LD_LIBRARY_PATH=$libdir
library=$libdir/libvessarin.so.1

# What is installed, and what the library exports and needs.
for file in "$prefix/include/vessarin.h" "$libdir/libvessarin.so" "$libdir/libvessarin.so.1" \
    "$libdir/libvessarin.so.1.0.0" "$libdir/pkgconfig/vessarin.pc" "$libdir/cmake/vessarin/vessarinConfig.cmake" \
    "$prefix/$bindir/vessarin" "$prefix/share/vessarin/readings.schema.json" "$prefix/share/man/man3/vessarin_run.3" \
    "$prefix/share/man/man3/vessarin_version.3"; do
    [ -e "$file" ] && pass || fail "not installed: $file"
done
symbols=$(nm -D --defined-only "$library" | awk '{ print $3 }' | sort | tr '\n' ' ')
[ "$symbols" = "vessarin_run vessarin_version " ] && pass || fail "the library defines: $symbols"
needed=$(readelf -d "$library" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
[ "$needed" = "libc.so.6 " ] && pass || fail "the library needs: $needed"
# A memcpy into the caller's buffer, whose size the compiler cannot know, would be the one
# call that hardening-check finds unfortified: the library copies without it.
copies=$(nm -D --undefined-only "$library" | awk '{ print $2 }' | grep -E '^(memcpy|memmove)(@|$)' | tr '\n' ' ')
[ -z "$copies" ] && pass || fail "the library calls $copies"
soname=$(readelf -d "$library" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$soname" = libvessarin.so.1 ] && pass || fail "the soname is $soname"

# The header is C89 and C++.
# shellcheck disable=SC2086 # pkg-config's flags are words.
cc -std=c89 -pedantic -Wall -Wextra -Werror -o "$work/run_words" "$here/run_words.c" $flags &&
    pass || fail "run_words.c does not build as C89"
# shellcheck disable=SC2086
printf '#include <vessarin.h>\nint main() { return vessarin_version()[0] == 0x31 ? 0 : 1; }\n' |
    c++ -std=c++98 -pedantic -Werror -x c++ - -o "$work/from_cxx" $flags && "$work/from_cxx" &&
    pass || fail "the header does not serve C++"

# The library against the installed program: the same bytes on the same stream, the same
# status, in each character set.
program=$prefix/$bindir/vessarin
cases=(
    "/t1990,5,3 /sKATOH,JUNPEI /d3,20" "/d3,20 /sKATOH,JUNPEI /t1990,5,3" "/sKATOH,BCD" "/sA,E" "/sKATOH, /sJUNPEI"
    "/t2009,2,29" "-T1990,5,3" "--help" "-?" "/?" "--version" "" "/x" "/t1990,13,1" "x /t1990,5,3 --help"
    "--json /t1990,5,3 /sKATOH,JUNPEI /d3,20" "--json" "/d3,20 --json /d15,100" "--json /?" "/x --json"
)
for entry in "C.UTF-8 0" "ja_JP.SJIS 1" "ja_JP.eucJP 2"; do
    read -r locale charset <<<"$entry"
    for words in "${cases[@]}"; do
        # shellcheck disable=SC2086 # the words are split on purpose.
        LC_ALL=$locale "$program" $words >"$work/want-out" 2>"$work/want-err"
        want=$?
        # shellcheck disable=SC2086
        "$work/run_words" "$charset" $words >"$work/out" 2>"$work/err"
        got=$?
        if [ "$got" = "$want" ] && cmp -s "$work/out" "$work/want-out" && cmp -s "$work/err" "$work/want-err"; then
            pass
        else
            fail "[$words] in $locale: status $got, the program's $want"
        fi
    done
done

# shellcheck disable=SC2086
cc -std=c99 -Wall -Wextra -Werror -pthread -o "$work/contract" "$here/contract.c" $flags &&
    "$work/contract" && pass || fail "the contract"

# The examples of docs/library.md, as printed: the C program and the Python lines, each
# followed there by the text it prints, and the CMake project that builds the C program.
example() {
    sed -n "/^<!-- library example: $1 -->/,/^\`\`\`$/p" "$root/docs/library.md" | sed '1,2d;$d'
}
example c >"$work/example.c"
example c-output >"$work/example-c.txt"
example python >"$work/example.py"
example python-output >"$work/example-python.txt"
[ -s "$work/example.c" ] && [ -s "$work/example.py" ] && pass || fail "docs/library.md's examples are missing"
# shellcheck disable=SC2086
# The README calls the header fit for C89, and so is its example.
cc -std=c89 -pedantic -Wall -Wextra -Werror -o "$work/example" "$work/example.c" $flags &&
    "$work/example" >"$work/example-c.out" && cmp -s "$work/example-c.out" "$work/example-c.txt" &&
    pass || { fail "docs/library.md's C example"; diff "$work/example-c.txt" "$work/example-c.out" | head; }
/usr/bin/python3 "$work/example.py" >"$work/example-python.out" &&
    cmp -s "$work/example-python.out" "$work/example-python.txt" &&
    pass || { fail "docs/library.md's Python example"; diff "$work/example-python.txt" "$work/example-python.out" | head; }

# find_package(vessarin) from a CMake project that knows only the prefix.
mkdir -p "$work/consumer"
cat >"$work/consumer/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(consumer C)
find_package(vessarin 1 REQUIRED)
add_executable(consumer consumer.c)
target_link_libraries(consumer PRIVATE vessarin::vessarin)
CMAKE
cp "$here/run_words.c" "$work/consumer/consumer.c"
if cmake -S "$work/consumer" -B "$work/consumer/build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null &&
    cmake --build "$work/consumer/build" >/dev/null &&
    "$work/consumer/build/consumer" 0 /d3,20 | cmp -s - <(LC_ALL=C.UTF-8 "$program" /d3,20); then
    pass
else
    fail "find_package(vessarin) and vessarin::vessarin"
fi
# The CMake example, with the C example beside it, built as docs/library.md says.
mkdir -p "$work/cmake-example"
example cmake >"$work/cmake-example/CMakeLists.txt"
cp "$work/example.c" "$work/cmake-example/day.c"
# The command builds, then runs ./build/day, whose output alone is compared: what the
# build prints depends on the make that runs it.
command=$(sed -n '/^<!-- library example: cmake -->/,/^From Python/p' "$root/docs/library.md" |
    sed -n 's|^\(cmake -S .*\) && \./build/day$|\1|p')
if [ -s "$work/cmake-example/CMakeLists.txt" ] && [ -n "$command" ] &&
    (cd "$work/cmake-example" && CMAKE_PREFIX_PATH=$prefix bash -c "$command") >"$work/cmake-example.out" 2>&1 &&
    "$work/cmake-example/build/day" | cmp -s - "$work/example-c.txt"; then
    pass
else
    fail "docs/library.md's CMake example"
    tail -n 10 "$work/cmake-example.out"
fi

finish library
