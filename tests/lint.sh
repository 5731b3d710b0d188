#!/usr/bin/env bash
# Static analysis of the program's code, and a look at what the release binary links.
# Needs the default preset's build (for compile_commands.json and the binary). Shows the
# findings only: clang-tidy's count of the warnings it suppressed in system headers is
# not one.
#
# The files come from the build's own lists, never from a pattern: every source under src/
# that the build compiles (the core and the native platform programs) from
# build/compile_commands.json, the cross-built platform programs' from the add_executable
# and add_library calls of the CMakeLists.txt that the top-level one adds for them. A
# source under src/ that none of these lists names is a finding.
set -uo pipefail
cd "$(dirname "$0")/.." || exit
top=$PWD
build=build
passed=0
failed=0

verdict() {
    local name=$1 status=$2 output=$3
    if [ "$status" = 0 ] && [ -z "$output" ]; then
        echo "lint: $name: clean"
        passed=$((passed + 1))
    else
        echo "FAIL: $name:"
        echo "$output"
        failed=$((failed + 1))
    fi
}

commands=$build/compile_commands.json
if [ ! -f "$commands" ]; then
    echo "FAIL: no $commands: run cmake --workflow --preset default first"
    exit 1
fi

# Each compile command of the build under src/, as "OBJECT FILE": CMake writes one
# "command" line and then one "file" line for each.
compiled=$(sed -n -e 's/^  "command": ".* -o \([^ ]*\) -c .*",$/\1/p' -e 's/^  "file": "\(.*\)",\{0,1\}$/\1/p' "$commands" |
    paste - - | awk -v src="$top/src/" 'index($2, src) == 1 { print $1, $2 }')
mapfile -t sources < <(awk '{ print $2 }' <<<"$compiled" | sed "s|^$top/||" | sort -u)
mapfile -t core_sources < <(awk '$1 ~ /(^|\/)vessarin_core\.dir\// { print $2 }' <<<"$compiled" | sed "s|^$top/||" | sort -u)
if [ ${#core_sources[@]} = 0 ]; then
    echo "FAIL: $commands compiles nothing of vessarin_core"
    exit 1
fi

# The sources of the targets of one CMakeLists.txt, as paths from the top of the tree.
# Every argument of add_executable, add_library and target_sources that names a C or C++
# file counts; the first argument is the target's name.
target_sources_of() {
    local list=$1 folder word
    folder=$(dirname "$list")
    sed 's/#.*//' "$list" | tr '\n' ' ' |
        grep -o -E '(add_executable|add_library|target_sources)\([^)]*\)' |
        sed -E 's/^[a-z_]+\(//; s/\)$//' |
        while read -r -a words; do
            for word in "${words[@]:1}"; do
                case $word in
                *.c | *.cc | *.cpp | *.cxx) ;;
                *) continue ;;
                esac
                word=${word//\$\{PROJECT_SOURCE_DIR\}/$top}
                word=${word//\$\{CMAKE_SOURCE_DIR\}/$top}
                word=${word//\$\{CMAKE_CURRENT_SOURCE_DIR\}/$top/$folder}
                case $word in
                /*) ;;
                *) word=$top/$folder/$word ;;
                esac
                echo "${word#"$top"/}"
            done
        done
}

# The platform programs that the top-level list adds but this build does not compile.
cross_sources=()
while read -r folder; do
    mapfile -t listed < <(target_sources_of "$folder/CMakeLists.txt")
    native=0
    for file in "${listed[@]}"; do
        [[ " ${sources[*]} " == *" $file "* ]] && native=1
    done
    [ $native = 1 ] || cross_sources+=("${listed[@]}")
done < <(sed -n 's/^ *add_subdirectory(\(src\/platform\/[^ )]*\)).*/\1/p' CMakeLists.txt)

report=$(mktemp)
trap 'rm -f "$report"' EXIT
# A crash of clang-tidy itself (a signal, or LLVM's stack dump) is no finding about the code:
# it is run once more, and the output says so. A second crash is the verdict.
for attempt in 1 2; do
    clang-tidy -p "$build" --quiet "${sources[@]}" >"$report" 2>&1
    status=$?
    if [ "$status" -le 128 ] && ! grep -q -e '^Stack dump:' -e 'PLEASE submit a bug report' "$report"; then
        break
    fi
    [ "$attempt" = 1 ] && echo "clang-tidy crashed (status $status), which is no finding; running it once more"
done
output=$(grep -v -e '^[0-9]* warnings\{0,1\} generated\.$' -e '^Suppressed [0-9]* warnings' \
    -e '^Use -header-filter=' -e '^Use -system-headers' "$report")
verdict clang-tidy "$status" "$output"

output=$(cppcheck --enable=warning,style,performance,portability --std=c++20 --error-exitcode=1 --inline-suppr \
    --quiet -I src "${sources[@]}" 2>&1)
verdict cppcheck $? "$output"

# The Windows and web platform programs are cross-built, so clang-tidy has no compile
# commands for them here; cppcheck needs none.
output=
for file in "${cross_sources[@]}"; do
    [ -f "$file" ] || output="$output$file is in a target's sources but does not exist"$'\n'
done
if [ -z "$output" ]; then
    output=$(cppcheck --enable=warning,style,performance,portability --std=c++20 --error-exitcode=1 --inline-suppr \
        --quiet -I src -D_WIN32 "${cross_sources[@]}" 2>&1)
fi
verdict "cppcheck of the cross-built platform programs (${#cross_sources[@]} files)" $? "${output%$'\n'}"

# The Python package's extension is compiled by setup.py, not by CMake, so it has no compile
# command here: it is checked with the flags setup.py gives it, against Debian's Python.
# cppcheck reads no system header, so it is told what Python's two block macros open and
# close.
python_sources=(src/platform/python/extension.cpp)
python_include=$(/usr/bin/python3 -c 'import sysconfig; print(sysconfig.get_paths()["include"])' 2>/dev/null)
if [ -f "$python_include/Python.h" ]; then
    clang-tidy --quiet "${python_sources[@]}" -- -std=c++20 -Isrc -I"$python_include" -DVESSARIN_VERSION='"0"' >"$report" 2>&1
    status=$?
    output=$(grep -v -e '^[0-9]* warnings\{0,1\} generated\.$' -e '^Suppressed [0-9]* warnings' \
        -e '^Use -header-filter=' -e '^Use -system-headers' "$report")
    if [ "$status" = 0 ]; then
        output=$(cppcheck --enable=warning,style,performance,portability --std=c++20 --error-exitcode=1 --inline-suppr \
            --quiet -I src '-DPy_BEGIN_ALLOW_THREADS={' '-DPy_END_ALLOW_THREADS=}' "${python_sources[@]}" 2>&1)
        status=$?
    fi
    verdict "clang-tidy and cppcheck of the Python extension" "$status" "$output"
else
    verdict "clang-tidy and cppcheck of the Python extension" 1 "no Python.h under $python_include: install python3-dev"
fi

# A source that no list names is checked by nothing above.
output=
while read -r file; do
    [[ " ${sources[*]} ${cross_sources[*]} ${python_sources[*]} " == *" $file "* ]] || output="$output$file is in no target that lint knows"$'\n'
done < <(find src -type f \( -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.cxx' \) | sort)
verdict "every source is checked" 0 "${output%$'\n'}"

# The release binary must need the C library alone: libstdc++ would cost every run
# more than the rest of the program. Nor may it carry a conversion library's calls.
needed=$(readelf -d "$build/vessarin" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
output=
[ "$needed" = "libc.so.6" ] || output="the release binary needs more than the C library: $needed"
if nm -D "$build/vessarin" | grep -q iconv; then
    output="$output the release binary imports iconv"
fi
verdict "the linked libraries" 0 "$output"

# The core builds for every platform program, so it may use standard C++ alone. Its files
# are its sources, the headers the compiler reads for them from the source tree, and
# everything else in their folders.
core_files=()
for file in "${core_sources[@]}"; do
    command=$(grep -F -B1 "\"file\": \"$top/$file\"" "$commands" | sed -n 's/^  "command": "\(.*\)",$/\1/p' | head -n 1)
    read -r -a words <<<"$command"
    flags=()
    for word in "${words[@]:1}"; do
        case $word in -I* | -D* | -std=*) flags+=("$word") ;; esac
    done
    mapfile -t -O ${#core_files[@]} core_files < <("${words[0]}" "${flags[@]}" -MM "$file" | sed 's/\\$//' |
        tr ' ' '\n' | grep -v -e '^$' -e ':$' | xargs realpath -m --relative-to="$top" | grep -v '^\.\./')
done
mapfile -t core_folders < <(printf '%s\n' "${core_files[@]}" | xargs -n 1 dirname | sort -u)
mapfile -t core_files < <(find "${core_folders[@]}" -maxdepth 1 -type f \( -name '*.hpp' -o -name '*.h' -o -name '*.cpp' \) | sort)

# The headers of the system that the core includes today, all of them standard C++. A header
# beyond these (stdio, a POSIX or Windows header, iostream) is a finding until it is added
# here, after a look at whether every platform program has it and whether it does I/O.
core_headers=(algorithm array cstddef cstdint cstring initializer_list numeric optional span string_view utility)
# The core's own headers may include one another, but the readings include of the front
# end only the requests they read: the front end includes the readings, never the reverse.
output=
for file in "${core_files[@]}"; do
    while IFS=: read -r line include; do
        header=$(sed -E 's/^#include[[:space:]]*[<"]([^>"]*)[>"].*/\1/' <<<"$include")
        case $include in
        *'<'*)
            [[ " ${core_headers[*]} " == *" $header "* ]] ||
                output="$output$file:$line: includes <$header>, which is not among the core's headers (core_headers in tests/lint.sh)"$'\n'
            ;;
        *)
            target=$(realpath -m --relative-to="$top" "$(dirname "$file")/$header")
            if [[ " ${core_folders[*]} " != *" $(dirname "$target") "* ]]; then
                output="$output$file:$line: includes \"$header\", which is outside the core (${core_folders[*]})"$'\n'
            elif [[ $file == src/readings/* && $target == src/front/* && $target != src/front/requests.hpp ]]; then
                output="$output$file:$line: includes \"$header\": the readings include of src/front/ only requests.hpp"$'\n'
            fi
            ;;
        esac
    done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include' "$file")
done
verdict "the core's headers (${core_folders[*]})" 0 "${output%$'\n'}"

# What the core's library needs from elsewhere once it is linked: besides its own symbols,
# only the linker's table and the C library's copies of memory, never a call that reads or
# writes a file, a stream or the environment.
core_library=$build/libvessarin_core.a
core_symbols=(_GLOBAL_OFFSET_TABLE_ memcpy memmove memset memcmp __stack_chk_fail)
output=
if [ ! -f "$core_library" ]; then
    output="no $core_library: run cmake --workflow --preset default first"
else
    defined=$(nm --defined-only "$core_library" | awk 'NF == 3 { print $3 }' | sort -u)
    while read -r symbol; do
        [ -n "$symbol" ] || continue
        [[ " ${core_symbols[*]} " == *" $symbol "* ]] ||
            output="$output$core_library needs $symbol, which is not among the symbols the core may need (core_symbols in tests/lint.sh)"$'\n'
    done < <(nm -u "$core_library" | awk '$1 == "U" { print $2 }' | sort -u | comm -23 - <(echo "$defined"))
fi
verdict "what the core's library needs (nm -u)" 0 "${output%$'\n'}"

echo "lint: $passed passed, $failed failed"
[ "$failed" = 0 ]
