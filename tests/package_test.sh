#!/usr/bin/env bash
# The Debian packages as a Debian user meets them: built by dpkg-buildpackage from a copy of
# the tree, their fields, file lists and symbols, the source package unpacked again to the
# tree, lintian, blhc and hardening-check with nothing to say, then installed with dpkg
# into an empty root, the C and CMake examples of docs/library.md built against
# libvessarin-dev and run, and everything removed again; and python3-vessarin installed with
# dpkg into a passing copy of this system (an overlay of its root, in a mount namespace of
# the test's own), where its maintainer scripts compile and remove its bytecode, imported by
# /usr/bin/python3 and compared with the terminal program.
#
#   package_test.sh [FOLDER]
#
# With a FOLDER that holds the packages, the source package and the build.log of
# packaging/build-debs.sh (as tools/release.sh leaves them), those are tested; without one,
# they are built first into build-package/, and built again into build-package/second,
# later, with another umask and time zone and without the tests, which diffoscope (for the
# .deb files) and cmp (for the source package) must find the same bytes (the rest of a
# release is built twice by tools/release.sh). Installing with dpkg needs root.
# shellcheck source-path=SCRIPTDIR source=harness.sh
source "$(dirname "$0")/harness.sh"
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root" || exit 1

version=$(sed -n 's/^project(vessarin VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
debs=${1:-}
if [ -z "$debs" ]; then
    debs=build-package
    rm -rf "$debs"
    # blhc reads the compiler's lines one at a time, which a parallel build interleaves.
    if ! DEB_BUILD_OPTIONS=parallel=1 bash packaging/build-debs.sh "$debs" >/dev/null; then
        fail "dpkg-buildpackage failed"
        finish package
    fi
    if (umask 077 && export TZ=Pacific/Kiritimati DEB_BUILD_OPTIONS="nocheck parallel=${CMAKE_BUILD_PARALLEL_LEVEL:-2}" &&
        bash packaging/build-debs.sh "$debs/second" -Pnocheck >/dev/null); then
        for deb in "$debs"/*.deb; do
            if diffoscope --no-progress --text "$work/diffoscope" "$deb" "$debs/second/${deb##*/}" >/dev/null 2>&1; then
                pass
            else
                fail "a second build of ${deb##*/} differs:"
                head -n 40 "$work/diffoscope"
            fi
        done
        for file in "$debs"/*.dsc "$debs"/*.tar.xz; do
            cmp -s "$file" "$debs/second/${file##*/}" && pass || fail "a second build of ${file##*/} differs"
        done
    else
        fail "the second dpkg-buildpackage failed"
    fi
fi
debs=$(cd "$debs" && pwd)

# One version and one maintainer everywhere: CMake's project version is the Debian
# changelog's upstream version and the changelog's latest release, and debian/control's
# maintainer signs the changelog and is the copyright's contact.
debian_version=$(dpkg-parsechangelog -l debian/changelog -S Version)
[ "$debian_version" = "$version-1" ] && pass || fail "debian/changelog is at $debian_version, CMake at $version"
latest=$(sed -n 's/^## \[\([0-9][0-9.]*\)\] - .*/\1/p' CHANGELOG.md | head -n 1)
[ "$latest" = "$version" ] && pass || fail "CHANGELOG.md's latest release is $latest, CMake's version $version"
maintainer=$(sed -n 's/^Maintainer: //p' debian/control)
signer=$(dpkg-parsechangelog -l debian/changelog -S Maintainer)
contact=$(sed -n 's/^Upstream-Contact: //p' debian/copyright)
[ -n "$maintainer" ] && [ "$signer" = "$maintainer" ] && [ "$contact" = "$maintainer" ] && pass ||
    fail "maintainer '$maintainer', changelog signed by '$signer', copyright's contact '$contact'"

deb() {
    echo "$debs/${1}_$version-1_$arch.deb"
}

# The source package: the .dsc names the upstream tarball and the debian/ one, and
# dpkg-source unpacks it (checking both tarballs' sums) to the very files the packages were
# built from.
dsc=$debs/vessarin_$version-1.dsc
if [ -f "$dsc" ]; then
    [ "$(sed -n 's/^Format: //p' "$dsc")" = "3.0 (quilt)" ] && pass || fail "$dsc is not of the format 3.0 (quilt)"
    sources=$(awk '/^Files:/ { files = 1; next } /^[^ ]/ { files = 0 } files { print $3 }' "$dsc" | sort | tr '\n' ' ')
    [ "$sources" = "vessarin_$version-1.debian.tar.xz vessarin_$version.orig.tar.xz " ] && pass ||
        fail "$dsc lists the files $sources"
    if dpkg-source -x "$dsc" "$work/source" >"$work/dpkg-source.log" 2>&1; then
        # The only thing dpkg-source adds is quilt's record of the patches it applied (none).
        rm -rf "$work/source/.pc"
        bash packaging/copy-tree.sh "$work/tree"
        diff -r "$work/tree" "$work/source" >"$work/source.diff" && pass ||
            { fail "the unpacked source package is not the tree:"; head -n 20 "$work/source.diff"; }
    else
        fail "dpkg-source -x $dsc:"
        cat "$work/dpkg-source.log"
    fi
else
    fail "no source package $dsc"
fi
for package in vessarin libvessarin1 libvessarin-dev vessarin-dbgsym libvessarin1-dbgsym \
    python3-vessarin python3-vessarin-dbgsym; do
    [ -f "$(deb "$package")" ] && pass || fail "no package $(deb "$package")"
done

# field PACKAGE FIELD VALUE: the control field, exactly.
field() {
    local value
    value=$(dpkg-deb -f "$(deb "$1")" "$2")
    [ "$value" = "$3" ] && pass || fail "$1: $2 is '$value', not '$3'"
}
field vessarin Section games
field vessarin Multi-Arch foreign
field libvessarin1 Section libs
field libvessarin-dev Section libdevel
field libvessarin1 Multi-Arch same
field libvessarin-dev Depends "libvessarin1 (= $version-1)"
field python3-vessarin Section python
# The extension has the core compiled in: it needs Python and the C library, and neither
# libvessarin1 nor libstdc++.
depends=$(dpkg-deb -f "$(deb python3-vessarin)" Depends)
[[ $depends =~ ^python3\ \(\>=\ 3~\),\ python3:any,\ libc6\ \(\>=\ [0-9.]*\)$ ]] && pass ||
    fail "python3-vessarin: Depends is '$depends'"
for package in vessarin libvessarin1; do
    dpkg-deb -f "$(deb "$package")" Depends | grep -q '^libc6 (>= ' && pass || fail "$package does not depend on libc6"
done
dpkg-deb --ctrl-tarfile "$(deb libvessarin1)" | tar -xOf - ./symbols >"$work/symbols"
cat >"$work/want-symbols" <<SYMBOLS
libvessarin.so.1 libvessarin1 #MINVER#
* Build-Depends-Package: libvessarin-dev
 vessarin_run@Base 1.00
 vessarin_version@Base 1.00
SYMBOLS
diff -u "$work/want-symbols" "$work/symbols" && pass || fail "libvessarin1's symbols file"

# Exactly these files (and links) in each package.
files() {
    dpkg-deb -c "$(deb "$1")" | awk '$1 !~ /^d/ { print $6 }' | sort
}
expect_files() {
    local package=$1
    sed "s/MULTIARCH/$multiarch/" >"$work/want-$package"
    files "$package" >"$work/got-$package"
    diff -u "$work/want-$package" "$work/got-$package" && pass || fail "$package: unexpected file list"
}
expect_files vessarin <<'LIST'
./usr/games/vessarin
./usr/share/bash-completion/completions/vessarin
./usr/share/doc/vessarin/changelog.Debian.gz
./usr/share/doc/vessarin/changelog.gz
./usr/share/doc/vessarin/copyright
./usr/share/fish/vendor_completions.d/vessarin.fish
./usr/share/lintian/overrides/vessarin
./usr/share/man/ja/man6/vessarin.6.gz
./usr/share/man/man6/vessarin.6.gz
./usr/share/zsh/vendor-completions/_vessarin
LIST
expect_files libvessarin1 <<'LIST'
./usr/lib/MULTIARCH/libvessarin.so.1
./usr/lib/MULTIARCH/libvessarin.so.1.0.0
./usr/share/doc/libvessarin1/changelog.Debian.gz
./usr/share/doc/libvessarin1/changelog.gz
./usr/share/doc/libvessarin1/copyright
./usr/share/lintian/overrides/libvessarin1
LIST
expect_files libvessarin-dev <<'LIST'
./usr/include/vessarin.h
./usr/lib/MULTIARCH/cmake/vessarin/vessarinConfig.cmake
./usr/lib/MULTIARCH/cmake/vessarin/vessarinConfigVersion.cmake
./usr/lib/MULTIARCH/cmake/vessarin/vessarinTargets-none.cmake
./usr/lib/MULTIARCH/cmake/vessarin/vessarinTargets.cmake
./usr/lib/MULTIARCH/libvessarin.so
./usr/lib/MULTIARCH/pkgconfig/vessarin.pc
./usr/share/doc/libvessarin-dev/changelog.Debian.gz
./usr/share/doc/libvessarin-dev/changelog.gz
./usr/share/doc/libvessarin-dev/copyright
./usr/share/lintian/overrides/libvessarin-dev
./usr/share/man/man3/vessarin_run.3.gz
./usr/share/man/man3/vessarin_version.3.gz
./usr/share/vessarin/readings.schema.json
LIST
expect_files python3-vessarin <<'LIST'
./usr/lib/python3/dist-packages/vessarin-1.0.0.egg-info/PKG-INFO
./usr/lib/python3/dist-packages/vessarin-1.0.0.egg-info/dependency_links.txt
./usr/lib/python3/dist-packages/vessarin-1.0.0.egg-info/top_level.txt
./usr/lib/python3/dist-packages/vessarin/__init__.py
./usr/lib/python3/dist-packages/vessarin/__init__.pyi
./usr/lib/python3/dist-packages/vessarin/__main__.py
./usr/lib/python3/dist-packages/vessarin/_vessarin.abi3.so
./usr/lib/python3/dist-packages/vessarin/py.typed
./usr/share/doc/python3-vessarin/changelog.Debian.gz
./usr/share/doc/python3-vessarin/changelog.gz
./usr/share/doc/python3-vessarin/copyright
./usr/share/lintian/overrides/python3-vessarin
LIST

# lintian, every tag shown down to the pedantic and informational ones, has nothing to
# say, on the binary packages and the source package; each override is explained where it
# is kept.
if command -v lintian >/dev/null; then
    lintian -I --pedantic "$debs"/*.deb "$debs"/*.dsc 2>&1 | grep -v 'running with root privileges' >"$work/lintian"
    [ ! -s "$work/lintian" ] && pass || { fail "lintian reports:"; cat "$work/lintian"; }
else
    fail "lintian is not installed"
fi
# blhc finds every compiler and linker line with the hardening flags that dpkg-buildflags
# gives (PIE is the compiler's default on Debian, so no line names it). That includes the
# test that a source does not compile, which is built as a target of its own for that.
if command -v blhc >/dev/null; then
    blhc "$debs/build.log" >"$work/blhc" 2>&1 && [ ! -s "$work/blhc" ] && pass ||
        { fail "blhc reports:"; head -n 20 "$work/blhc"; }
else
    fail "blhc is not installed"
fi

# hardening-check finds every hardening feature of dpkg-buildflags in every binary the
# packages hold. Control-flow protection is left out: Debian 12's dpkg-buildflags does not
# give it.
if command -v hardening-check >/dev/null; then
    mkdir -p "$work/contents"
    for package in vessarin libvessarin1; do
        dpkg-deb -x "$(deb "$package")" "$work/contents"
    done
    binaries=()
    while IFS= read -r -d '' file; do
        [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = 177ELF ] && binaries+=("$file")
    done < <(find "$work/contents" -type f -print0)
    [ ${#binaries[@]} = 2 ] && pass || fail "the packages hold ${#binaries[@]} binaries, not the program and the library"
    for binary in "${binaries[@]}"; do
        hardening-check --nocfprotection --verbose "$binary" >"$work/hardening" 2>&1 && pass ||
            { fail "hardening-check on ${binary#"$work/contents"}:"; grep -E ': no,|unprotected' "$work/hardening" | grep -v '(ignored)$'; }
    done
else
    fail "hardening-check is not installed (Debian: devscripts)"
fi

# Each .changes names files that lie beside it, with their sizes and sums.
for changes in "$debs"/*.changes; do
    if [ ! -f "$changes" ]; then
        fail "no .changes in $debs"
        break
    fi
    awk '/^Checksums-Sha256:/ { inside = 1; next } /^[^ ]/ { inside = 0 } inside { print $1 "  " $3 }' "$changes" >"$work/sums"
    if [ -s "$work/sums" ] && (cd "$debs" && sha256sum --quiet -c "$work/sums"); then
        pass
    else
        fail "${changes##*/} does not match the files beside it"
    fi
done

# Installed with dpkg into an empty root. The root holds no C library, so the packages'
# dependencies are taken from this system's record of them, and the programs run with its
# C library: dpkg --root installs, it does not make a system to run in.
if [ "$(id -u)" != 0 ]; then
    fail "installing the packages with dpkg --root needs root"
    finish package
fi
system=$work/root
admin=$system/var/lib/dpkg
mkdir -p "$admin/info" "$admin/updates"
: >"$admin/available"
for package in $(dpkg-deb -f "$(deb vessarin)" Depends | tr ',' '\n' | sed 's/^ *\([^ (]*\).*/\1/' | sort -u); do
    dpkg-query -s "$package" >>"$admin/status" && echo >>"$admin/status"
done
# What dpkg made: directories it keeps track of, and its database.
find "$system" -mindepth 1 | sort >"$work/before"
packages=("$(deb vessarin)" "$(deb libvessarin1)" "$(deb libvessarin-dev)")
if dpkg --root="$system" --force-script-chrootless -i "${packages[@]}" >"$work/dpkg.log" 2>&1; then
    pass
else
    fail "dpkg -i into the empty root:"
    cat "$work/dpkg.log"
fi
LC_ALL=C.UTF-8 "$system/usr/games/vessarin" /d3,20 | cmp -s - tests/expected/day-3-20.txt && pass ||
    fail "the installed program does not read /d3,20"
zcat "$system/usr/share/man/man6/vessarin.6.gz" | cmp -s - man/vessarin.6 && pass ||
    fail "the installed manual page is not man/vessarin.6"
[ "$(readlink "$system/usr/share/man/man3/vessarin_version.3.gz")" = vessarin_run.3.gz ] && pass ||
    fail "vessarin_version(3) is not a link to vessarin_run(3)"

# vessarin.pc names /usr, as the system's own pkg-config files do, so that pkg-config
# gives no -I or -L of the folders the compiler searches anyway.
pc=$system/usr/lib/$multiarch/pkgconfig/vessarin.pc
grep -qx 'prefix=/usr' "$pc" && pass || fail "vessarin.pc's prefix is $(sed -n 's/^prefix=//p' "$pc"), not /usr"
flags=$(PKG_CONFIG_PATH=${pc%/*} pkg-config --cflags --libs vessarin | sed 's/ *$//')
[ "$flags" = "-lvessarin" ] && pass || fail "pkg-config gives '$flags' for vessarin, not -lvessarin alone"

# The C example of docs/library.md, built as printed against the installed
# libvessarin-dev through pkg-config, with the empty root as pkg-config's sysroot; and
# the CMake example, through find_package with the root's /usr as its prefix.
example() {
    sed -n "/^<!-- library example: $1 -->/,/^\`\`\`$/p" docs/library.md | sed '1,2d;$d'
}
example c >"$work/day.c"
example c-output >"$work/day.txt"
command=$(sed -n '/^<!-- library example: c -->/,/^<!-- library example: c-output -->/p' docs/library.md |
    sed -n 's/^\(cc -o day day.c .*\) && \.\/day$/\1/p')
[ -n "$command" ] && pass || fail "docs/library.md's command that builds the C example is missing"
if (cd "$work" && PKG_CONFIG_SYSROOT_DIR=$system PKG_CONFIG_PATH=${pc%/*} bash -c "$command") &&
    LD_LIBRARY_PATH=$system/usr/lib/$multiarch "$work/day" >"$work/day.out" && cmp -s "$work/day.out" "$work/day.txt"; then
    pass
else
    fail "docs/library.md's C example against libvessarin-dev"
fi
mkdir -p "$work/consumer"
example cmake >"$work/consumer/CMakeLists.txt"
cp "$work/day.c" "$work/consumer/"
if [ -s "$work/consumer/CMakeLists.txt" ] &&
    cmake -S "$work/consumer" -B "$work/consumer/build" -DCMAKE_PREFIX_PATH="$system/usr" >"$work/cmake.log" 2>&1 &&
    cmake --build "$work/consumer/build" >>"$work/cmake.log" 2>&1 &&
    LD_LIBRARY_PATH=$system/usr/lib/$multiarch "$work/consumer/build/day" | cmp -s - "$work/day.txt"; then
    pass
else
    fail "docs/library.md's CMake example against libvessarin-dev:"
    tail -n 10 "$work/cmake.log"
fi

# python3-vessarin's maintainer scripts compile its bytecode with py3compile and remove it
# with py3clean, which know nothing of dpkg --root and would work on this system's own
# folders. So it is installed with plain dpkg, as a Debian user installs it, into a copy of
# this system that passes with the test: an overlay over its root, whose changes stay in
# the test's folder, seen only in a mount namespace of its own. Each command gets the
# overlay anew, with /dev, /proc, the tree and the test's folder (and so the program just
# installed into the empty root) mounted in it, and a root's environment on Debian.
overlay=$work/overlay
mkdir -p "$overlay/upper" "$overlay/work" "$overlay/system"
in_system() {
    # shellcheck disable=SC2016 # the inner script's variables are its own
    unshare --mount bash -c '
        set -e
        system=$1 overlay=$2 root=$3 work=$4
        shift 4
        mount -t overlay overlay -o "lowerdir=/,upperdir=$overlay/upper,workdir=$overlay/work" "$system"
        mount --rbind /dev "$system/dev"
        mount -t proc proc "$system/proc"
        for folder in "$root" "$work"; do
            mkdir -p "$system$folder"
            mount --bind "$folder" "$system$folder"
        done
        exec chroot "$system" env -i HOME=/root LC_ALL=C.UTF-8 PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
    ' in-system "$overlay/system" "$overlay" "$root" "$work" "$@"
}
package=/usr/lib/python3/dist-packages/vessarin
if in_system dpkg -i "$(deb python3-vessarin)" >"$work/dpkg-python.log" 2>&1; then
    pass
else
    fail "dpkg -i python3-vessarin in the copy of the system:"
    cat "$work/dpkg-python.log"
fi
found=$(in_system /usr/bin/python3 -c 'import vessarin; print(vessarin.__file__)' 2>&1)
[ "$found" = "$package/__init__.py" ] && pass || fail "/usr/bin/python3 imports vessarin from: $found"
in_system sh -c "ls $package/__pycache__/__init__.cpython-*.pyc" >/dev/null 2>&1 && pass ||
    fail "python3-vessarin's postinst compiled no bytecode into $package/__pycache__"
in_system python3 -m vessarin /t1990,5,3 | cmp -s - tests/expected/birth-1990-5-3.txt && pass ||
    fail "python3 -m vessarin /t1990,5,3 is not the birth reading"
# The autopkgtest: run(), read(), version() and python3 -m vessarin against the program.
result=$(in_system env VESSARIN_PROGRAM="$system/usr/games/vessarin" sh "$root/debian/tests/python-module" 2>&1)
[ "$(tail -n 1 <<<"$result")" = "python-module: ok" ] && pass ||
    fail "the installed python3-vessarin against the installed program: $result"
if in_system dpkg -P python3-vessarin >"$work/dpkg-python.log" 2>&1; then
    pass
else
    fail "dpkg -P python3-vessarin in the copy of the system:"
    cat "$work/dpkg-python.log"
fi
in_system test ! -e "$package" && pass || fail "left after removing python3-vessarin: $package"

if dpkg --root="$system" --force-script-chrootless -P vessarin libvessarin-dev libvessarin1 >"$work/dpkg.log" 2>&1; then
    pass
else
    fail "dpkg -P in the root:"
    cat "$work/dpkg.log"
fi
# Nothing is left but dpkg's own database.
find "$system" -mindepth 1 -not -path "$admin/*" | sort >"$work/after"
left=$(comm -13 "$work/before" "$work/after")
[ -z "$left" ] && pass || fail "left after removing the packages: $left"

finish package
