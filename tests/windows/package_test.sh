#!/usr/bin/env bash
# Makes the zip with CPack, or takes one already made (tools/release.sh's), and checks what
# a Windows user unpacks: one folder named as the zip is, holding the program, which needs
# no DLL beyond Windows' own, the texts as Notepad reads them, and the schema.
#   package_test.sh CPACK CPACK-CONFIG OBJDUMP
#   package_test.sh ZIP OBJDUMP
# shellcheck source-path=SCRIPTDIR source=../harness.sh
source "$(dirname "$0")/../harness.sh"
if [[ ${1:?usage: package_test.sh CPACK CPACK-CONFIG OBJDUMP | ZIP OBJDUMP} == *.zip ]]; then
    zip=$1
    objdump=${2:?}
else
    cpack=$1
    config=${2:?}
    objdump=${3:?}
    if ! "$cpack" -G ZIP --config "$config" -B "$work/package" >"$work/cpack.log" 2>&1; then
        cat "$work/cpack.log"
        fail "cpack failed"
        finish windows_package
    fi
    zip=$(find "$work/package" -maxdepth 1 -name 'vessarin-*-win64.zip')
fi
if [ -f "$zip" ]; then pass; else fail "no vessarin-*-win64.zip: $(ls "$work/package")"; finish windows_package; fi

# Exactly these files, in one folder named as the zip is: nothing of the Debian package's
# layout, and nothing beside the folder.
top=$(basename "$zip" .zip)
listing=$(cmake -E tar tf "$zip" | sort | tr '\n' ' ')
want="$top/LICENSE.txt $top/README.txt $top/readings.schema.json $top/vessarin.exe "
if [ "$listing" = "$want" ]; then pass; else fail "the zip holds: $listing, not $want"; fi

mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$zip")
unpacked=$work/unpacked/$top
for text in README.txt LICENSE.txt; do
    file=$unpacked/$text
    # UTF-8 with a byte order mark, and every line ending in CR LF.
    if [ "$(head -c 3 "$file" | od -An -tx1)" = " ef bb bf" ] && iconv -f UTF-8 -t UTF-16 "$file" >/dev/null &&
        [ "$(tr -cd '\n' <"$file" | wc -c)" = "$(grep -c $'\r$' "$file")" ] && [ "$(tail -c 2 "$file" | od -An -tx1)" = " 0d 0a" ]; then
        pass
    else
        fail "$text is not UTF-8 with a byte order mark and CR LF line ends"
    fi
done

here=$(cd "$(dirname "$0")/../.." && pwd)
if cmp -s "$unpacked/readings.schema.json" "$here/schema/readings.schema.json"; then pass; else fail "the zip's readings.schema.json is not schema/readings.schema.json"; fi

# A console program that imports only KERNEL32, the C runtime (msvcrt or the UCRT) and
# USER32, for its console's window: libgcc and libstdc++ are linked in.
headers=$("$objdump" -p "$unpacked/vessarin.exe")
imports=$(grep 'DLL Name:' <<<"$headers" | awk '{print $3}' | tr '[:upper:]' '[:lower:]' | sort | tr '\n' ' ')
if [[ $imports =~ ^kernel32\.dll\ ((msvcrt|ucrtbase|api-ms-win-crt-[a-z0-9-]+)\.dll\ )+user32\.dll\ $ ]]; then
    pass
else
    fail "vessarin.exe imports: $imports"
fi
if grep -q 'Subsystem.*Windows CUI' <<<"$headers"; then pass; else fail "vessarin.exe is not a console program"; fi
if ! "$objdump" -h "$unpacked/vessarin.exe" | grep -q '\.debug'; then pass; else fail "vessarin.exe is not stripped"; fi

finish windows_package
