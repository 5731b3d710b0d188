#!/usr/bin/env bash
# Measures a whole run of vessarin in each console character set against a dynamically
# linked C program that only writes the same bytes, as any Debian binary is linked, and
# how the cost grows with the length of the command line. It reports; it never fails on
# a figure.
#
#   bash bench/run.sh [RUNS]      RUNS alternating runs per program for the wall time (1000)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-1000}
build=$root/build-bench

missing=()
command -v valgrind >/dev/null || missing+=(valgrind)
[ -x /usr/bin/time ] || missing+=(time)
command -v cc >/dev/null || missing+=(gcc)
if [ ${#missing[@]} -gt 0 ]; then
    echo "bench: needs the Debian packages: ${missing[*]} (sudo apt-get install ${missing[*]})" >&2
    exit 1
fi

mkdir -p "$build"
cmake -S "$root" -B "$build/release" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build/release" --target vessarin >/dev/null
program=$build/release/vessarin
cc -O2 -o "$build/spawn_timer" "$root/bench/spawn_timer.c"
words=(/t1990,5,3 /sKATOH,JUNPEI /d3,20)

# Every figure is taken with only PATH and LC_ALL in the environment: a larger one adds
# the same loader work to both programs.
clean() {
    env -i PATH="$PATH" LC_ALL="$locale" "$@"
}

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
    cc -O2 -o "$build/$name" "$build/$name.c"
}

instructions() {
    clean valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
        sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

peak_kib() {
    clean /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1
}

ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'
}

echo "vessarin ${words[*]}: $runs alternating runs of each program; wall time is the median."
echo "The floor is a dynamically linked C program that writes the same bytes with one write(2)."
echo
echo "| console set | output (bytes) | wall, vessarin (µs) | wall, floor (µs) | wall ratio | instructions, vessarin | instructions, floor | instruction ratio |"
echo "|---|---|---|---|---|---|---|---|"
# The page in each console set, then the JSON document of --json, which is UTF-8 in every set.
for entry in C.UTF-8 ja_JP.SJIS ja_JP.eucJP "ja_JP.SJIS --json"; do
    read -r locale json <<<"$entry"
    run_words=(${json:+"$json"} "${words[@]}")
    name=$locale${json:+-json}
    page=$build/page-$name
    clean "$program" "${run_words[@]}" >"$page"
    make_floor "$page" "floor-$name"
    floor=$build/floor-$name
    mapfile -t wall < <(clean "$build/spawn_timer" "$runs" -- "$program" "${run_words[@]}" -- "$floor")
    ours=$(instructions "$program" "${run_words[@]}")
    theirs=$(instructions "$floor")
    echo "| $locale${json:+, $json} | $(wc -c <"$page") | ${wall[0]} | ${wall[1]} | $(ratio "${wall[0]}" "${wall[1]}")× |" \
        "$ours | $theirs | $(ratio "$ours" "$theirs")× |"
done
locale=ja_JP.SJIS
echo
echo "Peak memory: vessarin $(peak_kib "$program" "${words[@]}") KiB, the floor $(peak_kib "$build/floor-$locale") KiB" \
    "(LC_ALL=$locale). Binary: vessarin $(stat -c %s "$program") bytes, the floor $(stat -c %s "$build/floor-$locale") bytes."
echo "vessarin links: $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')"

echo
echo "Cost as the command line grows (LC_ALL=C.UTF-8, the word /d3,20 repeated):"
echo
echo "| words | instructions | per word beyond the first |"
echo "|---|---|---|"
locale=C.UTF-8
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
