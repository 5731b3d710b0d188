#!/usr/bin/env bash
# Measures a whole run of vessarin against two C programs that only write the same bytes
# (one linked statically, one dynamically like a Debian binary), and how the cost grows
# with the length of the command line. It reports; it never fails on a figure.
#
#   bash bench/run.sh [RUNS]      RUNS alternating runs per program for the wall time (1000)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-1000}
build=$root/build-bench
mkdir -p "$build"

cmake -S "$root" -B "$build/release" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build/release" >/dev/null
program=$build/release/vessarin
cc -O2 -o "$build/spawn_timer" "$root/bench/spawn_timer.c"
words=(/t1990,5,3 /sKATOH,JUNPEI /d3,20)

# The C floor: a program whose whole job is one write(2) of the given bytes.
make_floor() {
    local page=$1 name=$2
    {
        echo '#include <unistd.h>'
        printf 'static const char page[] = {'
        od -An -v -tu1 "$page" | tr -s ' \n' ',,' | sed 's/^,//; s/,$//'
        echo '};'
        echo 'int main(void) { return write(1, page, sizeof page) == (long)sizeof page ? 0 : 1; }'
    } >"$build/$name.c"
    cc -O2 -o "$build/$name-dynamic" "$build/$name.c"
    cc -O2 -static -o "$build/$name-static" "$build/$name.c"
}

instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
        sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

peak_kib() {
    /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1
}

ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'
}

echo "vessarin ${words[*]}, $runs alternating runs each; wall time is the median per run."
for locale in C.UTF-8 ja_JP.SJIS; do
    export LC_ALL=$locale 2>/dev/null
    "$program" "${words[@]}" >"$build/page-$locale"
    make_floor "$build/page-$locale" "floor-$locale"
    floor_dynamic=$build/floor-$locale-dynamic
    floor_static=$build/floor-$locale-static
    mapfile -t wall < <("$build/spawn_timer" "$runs" -- "$program" "${words[@]}" -- "$floor_dynamic" -- "$floor_static")
    ours_ir=$(instructions "$program" "${words[@]}")
    dynamic_ir=$(instructions "$floor_dynamic")
    static_ir=$(instructions "$floor_static")
    echo
    echo "LC_ALL=$locale (page of $(wc -c <"$build/page-$locale") bytes)"
    echo
    echo "| program | wall time (µs) | instructions | peak memory (KiB) | binary (bytes) |"
    echo "|---|---|---|---|---|"
    echo "| vessarin | ${wall[0]} | $ours_ir | $(peak_kib "$program" "${words[@]}") | $(stat -c %s "$program") |"
    echo "| C, one write, dynamic | ${wall[1]} | $dynamic_ir | $(peak_kib "$floor_dynamic") | $(stat -c %s "$floor_dynamic") |"
    echo "| C, one write, static | ${wall[2]} | $static_ir | $(peak_kib "$floor_static") | $(stat -c %s "$floor_static") |"
    echo
    echo "vessarin / dynamic C: wall time $(ratio "${wall[0]}" "${wall[1]}")x, instructions $(ratio "$ours_ir" "$dynamic_ir")x"
done
unset LC_ALL

echo
echo "Cost as the command line grows (LANG=C.UTF-8, the word /d3,20 repeated):"
echo
echo "| words | instructions | per word beyond the first |"
echo "|---|---|---|"
export LANG=C.UTF-8
base=
for count in 1 1000 100000; do
    many=()
    for ((i = 0; i < count; i++)); do many+=(/d3,20); done
    ir=$(instructions "$program" "${many[@]}")
    [ -n "$base" ] || base=$ir
    if [ "$count" = 1 ]; then
        echo "| $count | $ir | |"
    else
        echo "| $count | $ir | $(awk -v a="$ir" -v b="$base" -v n="$count" 'BEGIN { printf "%.1f", (a - b) / (n - 1) }') |"
    fi
done
