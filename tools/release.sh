#!/usr/bin/env bash
# Makes every artefact of a release into dist/, tests each of them as it lies there, and
# builds them all a second time to show that the same commit gives the same bytes:
#
#   bash tools/release.sh [--once] [--allow-dirty]
#
# dist/ gets the Debian packages (with their -dbgsym packages) and the Debian source package
# (the .dsc, the upstream tarball and the debian/ tarball), with the .changes and
# .buildinfo files of the source and the binary builds, the Windows zip, the npm
# tarball, the one-file web page (and the folder for a static host, site/, when the web
# build makes one), the JSON schema of --json, and SHA256SUMS over all of them.
# The Debian packages are vessarin, libvessarin1, libvessarin-dev and python3-vessarin;
# beside them go the Python package's wheel and sdist.
#
# Each build works on a copy of the tree's committed files under build-release/, as a
# fresh clone would: dpkg-buildpackage writes into the parent of its folder, and a CMake
# workflow cannot span several configure presets. SOURCE_DATE_EPOCH is the commit's time
# for every build; the compilers map the copy's folder to "." (-ffile-prefix-map), npm and
# dpkg fix the order and times in their archives, and the zip is made in UTC, since zip
# keeps local times. The second build runs in another folder, later, with another umask and
# time zone; diffoscope compares the .deb files and the npm tarball, cmp everything else
# but the .changes and .buildinfo files, which record the build itself (its date, its
# options, the packages it ran with), and their lines of SHA256SUMS.
# --once leaves the second build out. A tree with changes that are not committed is
# refused, unless --allow-dirty (then the copies hold the working tree's files).
set -euo pipefail
started=$(date +%s)
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
once=false
dirty=false
for option in "$@"; do
    case $option in
    --once) once=true ;;
    --allow-dirty) dirty=true ;;
    *) echo "usage: release.sh [--once] [--allow-dirty]" >&2; exit 2 ;;
    esac
done
if [ -n "$(git status --porcelain)" ] && ! $dirty; then
    echo "release: the tree has changes that are not committed (git status); commit them, or use --allow-dirty" >&2
    exit 1
fi

version=$(sed -n 's/^project(vessarin VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
npm_version=$(sed -n 's/^  "version": "\(.*\)",$/\1/p' src/platform/npm/package.json)
debian_version=$(dpkg-parsechangelog -l debian/changelog -S Version)
arch=$(dpkg --print-architecture)
export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-4}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-4}
export NO_COLOR=1
unset FORCE_COLOR
work=$root/build-release
dist=$root/dist
rm -rf "$work" "$dist"
mkdir -p "$work" "$dist"

say() {
    echo "release: $*"
}
# step NAME COMMAND...: runs the command with its output in build-release/NAME.log, and
# stops the release with the log's end when it fails.
step() {
    local name=$1
    shift
    say "$name"
    if ! "$@" >"$work/$name.log" 2>&1; then
        tail -n 30 "$work/$name.log" >&2
        say "$name failed; the whole log is build-release/$name.log" >&2
        exit 1
    fi
}

# The packages of package.json for the web page's and the npm package's builds and tests,
# installed once at the top and shared by the copies.
if [ ! -d node_modules ]; then
    step npm-ci npm ci --no-audit --no-fund
fi

# copy FOLDER: the committed files (or, with --allow-dirty, the working tree's tracked and
# new ones) in FOLDER, with the top's node_modules linked in.
copy() {
    bash packaging/copy-tree.sh "$1"
    ln -s "$root/node_modules" "$1/node_modules"
}

# build NAME OUT: every artefact, built in build-release/NAME into OUT. The first build
# also runs the tests that need a build folder: the Windows program's under wine, and the
# Debian packages' own tests during dpkg-buildpackage.
build() {
    local name=$1 out=$2 tree=$work/$1/tree first=false
    [ "$name" = first ] && first=true
    mkdir -p "$out"
    copy "$tree"
    if $first; then
        # blhc reads the compiler's lines one at a time, which a parallel build interleaves.
        step "$name-debs" env DEB_BUILD_OPTIONS=parallel=1 bash packaging/build-debs.sh "$work/$name/debs"
    else
        step "$name-debs" env DEB_BUILD_OPTIONS="nocheck parallel=$CMAKE_BUILD_PARALLEL_LEVEL" \
            bash packaging/build-debs.sh "$work/$name/debs" -Pnocheck
    fi
    cp "$work/$name"/debs/*.deb "$work/$name"/debs/*.dsc "$work/$name"/debs/*.tar.xz \
        "$work/$name"/debs/*.changes "$work/$name"/debs/*.buildinfo "$out/"
    # dpkg-buildflags maps the Debian build's folder itself; the other builds are told here.
    export CXXFLAGS="-ffile-prefix-map=$tree=."
    # The terminal program that the Windows, web and npm tests compare with.
    step "$name-native" sh -c "cd '$tree' && cmake --preset default -DBUILD_TESTING=OFF && cmake --build build --target vessarin"
    if $first; then
        step "$name-windows" sh -c "cd '$tree' && cmake --preset windows && cmake --build --preset windows && ctest --preset windows"
    else
        step "$name-windows" sh -c "cd '$tree' && cmake --preset windows -DBUILD_TESTING=OFF && cmake --build --preset windows"
    fi
    step "$name-zip" sh -c "cd '$tree/build-windows' && TZ=UTC cpack -G ZIP"
    cp "$tree/build-windows/vessarin-$version-win64.zip" "$out/"
    step "$name-npm" sh -c "cd '$tree' && cmake --preset npm -DBUILD_TESTING=OFF && cmake --build --preset npm"
    cp "$tree/build-npm/vessarin-$npm_version.tgz" "$out/"
    # The Python package's wheel and sdist. setuptools reads CFLAGS, CPPFLAGS and LDFLAGS
    # (not CXXFLAGS); wheel takes its times from SOURCE_DATE_EPOCH but its files' modes from
    # the umask, and the sdist takes neither, so it is repacked.
    step "$name-python" sh -c "cd '$tree' && umask 022 && CFLAGS='-ffile-prefix-map=$tree=.' cmake --preset python -DBUILD_TESTING=OFF && cmake --build --preset python && /usr/bin/python3 src/platform/python/repack_sdist.py build-python/vessarin-$npm_version.tar.gz"
    cp "$tree/build-python/vessarin-$npm_version.tar.gz" "$tree"/build-python/vessarin-"$npm_version"-*.whl "$out/"
    step "$name-web" sh -c "cd '$tree' && cmake --workflow --preset web"
    cp "$tree/build-web/vessarin.html" "$out/"
    if [ -d "$tree/build-web/site" ]; then
        cp -R "$tree/build-web/site" "$out/site"
    fi
    cp "$tree/schema/readings.schema.json" "$out/"
    unset CXXFLAGS
    (cd "$out" && find . -type f ! -name SHA256SUMS | sed 's|^\./||' | LC_ALL=C sort | xargs sha256sum >SHA256SUMS)
}

build first "$dist"
tree=$work/first/tree

# Each artefact's own tests, on the artefact in dist/.
say "testing the artefacts in dist/"
failures=0
check() {
    local name=$1
    shift
    if "$@" >"$work/test-$name.log" 2>&1; then
        say "  $name: $(tail -n 1 "$work/test-$name.log")"
    else
        tail -n 30 "$work/test-$name.log"
        say "  $name FAILED (build-release/test-$name.log)"
        failures=$((failures + 1))
    fi
}
check checksums sh -c "cd '$dist' && sha256sum --quiet -c SHA256SUMS && echo 'every file matches SHA256SUMS'"
# The .deb files: fields, files, lintian, blhc on the build's log, and as root an install
# into an empty root with the C example built against libvessarin-dev; the source package:
# lintian, and unpacked again to the tree.
mkdir -p "$work/debs-under-test"
cp "$dist"/*.deb "$dist"/*.dsc "$dist"/*.tar.xz "$dist"/*.changes "$dist"/*.buildinfo "$work/first/debs/build.log" \
    "$work/debs-under-test/"
check debian bash tests/package_test.sh "$work/debs-under-test"
# The zip: its files, texts and imports; and its program is the very one the tests under
# wine ran.
objdump=$(sed -n 's/^CMAKE_OBJDUMP:[A-Z]*=//p' "$tree/build-windows/CMakeCache.txt")
check windows-zip bash tests/windows/package_test.sh "$dist/vessarin-$version-win64.zip" "$objdump"
check windows-program sh -c "unzip -p '$dist/vessarin-$version-win64.zip' vessarin-$version-win64/vessarin.exe | cmp - '$tree/build-windows/src/platform/windows/vessarin.exe' && echo 'the zip holds the program tested under wine'"
# The tarball and the page, against the terminal program, as tests/npm/run.sh and
# tests/web/run.sh test them, but on the files in dist/.
# node_suite SUITE FOLDER TEST...: the test files, run as tests/node_tests.sh runs them in
# the first build's copy, against its terminal program.
node_suite() {
    local suite=$1 folder=$2
    shift 2
    # shellcheck source-path=SCRIPTDIR source=../tests/node_tests.sh
    (cd "$tree" && export VESSARIN="$tree/build/vessarin" && source tests/node_tests.sh && run_node_tests "$folder" "$@")
}
# The web tests write their screenshots and Lighthouse reports beside the page, so they
# get a copy of it, which must be the same bytes.
mkdir -p "$work/page-under-test"
cp "$dist/vessarin.html" "$work/page-under-test/"
export VESSARIN_TARBALL=$dist/vessarin-$npm_version.tgz VESSARIN_HTML=$work/page-under-test/vessarin.html
check npm node_suite npm build-npm tests/npm/package_test.mjs tests/npm/node_test.mjs tests/npm/browser_test.mjs
check web node_suite web build-web tests/web/module_test.mjs tests/web/browser_test.mjs tests/web/lighthouse_test.mjs
# The schema is a JSON Schema, and every document of the program's tests follows it.
check python env VESSARIN="$tree/build/vessarin" bash tests/python/suite.sh "$dist"
check schema sh -c "/usr/bin/python3 -c 'import json, sys, jsonschema; jsonschema.Draft202012Validator.check_schema(json.load(open(sys.argv[1])))' '$dist/readings.schema.json' && cmp '$dist/readings.schema.json' '$tree/schema/readings.schema.json' && echo 'a valid JSON Schema 2020-12, the one the tests validate with'"
# Every copy that was tested is still what dist/ holds.
for file in "$dist"/*.deb "$dist"/*.dsc "$dist"/*.tar.xz "$dist"/*.changes "$dist"/*.buildinfo "$dist/vessarin.html"; do
    tested=$work/debs-under-test/${file##*/}
    [[ $file == *.html ]] && tested=$work/page-under-test/${file##*/}
    cmp -s "$file" "$tested" || { say "  ${file##*/} is not the file tested"; failures=$((failures + 1)); }
done
# Nor did a test leave anything in dist/.
listed=$(sed 's/^[0-9a-f]*  //' "$dist/SHA256SUMS")
present=$(cd "$dist" && find . -type f ! -name SHA256SUMS | sed 's|^\./||' | LC_ALL=C sort)
[ "$listed" = "$present" ] || { say "  dist/ holds other files than SHA256SUMS lists"; failures=$((failures + 1)); }
if [ "$failures" != 0 ]; then
    say "$failures of the artefacts' tests failed"
    exit 1
fi

if ! $once; then
    # The same commit again, in another folder, later, with another umask and time zone.
    (umask 077 && export TZ=Pacific/Kiritimati && build second "$work/second/dist")
    say "comparing the two builds"
    differences=0
    for file in $(cd "$dist" && find . -type f | sed 's|^\./||' | LC_ALL=C sort); do
        other=$work/second/dist/$file
        case $file in
        *.changes | *.buildinfo)
            say "  $file: left out, it records the build"
            ;;
        SHA256SUMS)
            if cmp -s <(grep -Ev '\.(changes|buildinfo)$' "$dist/$file") <(grep -Ev '\.(changes|buildinfo)$' "$other"); then
                say "  $file: identical but for the .changes and .buildinfo lines (cmp)"
            else
                say "  $file: DIFFERS (cmp, the .changes and .buildinfo lines left out)"
                differences=$((differences + 1))
            fi
            ;;
        *.deb | *.tgz)
            if diffoscope --no-progress --text "$work/diffoscope-${file//\//_}.txt" "$dist/$file" "$other" >/dev/null 2>&1; then
                say "  $file: identical (diffoscope)"
            else
                say "  $file: DIFFERS, see build-release/diffoscope-${file//\//_}.txt"
                differences=$((differences + 1))
            fi
            ;;
        *)
            if cmp -s "$dist/$file" "$other"; then
                say "  $file: identical (cmp)"
            else
                say "  $file: DIFFERS (cmp)"
                differences=$((differences + 1))
            fi
            ;;
        esac
    done
    extra=$(cd "$work/second/dist" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | comm -13 <(cd "$dist" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) -)
    [ -z "$extra" ] || { say "  only the second build made: $extra"; differences=$((differences + 1)); }
    if [ "$differences" != 0 ]; then
        say "the two builds differ in $differences files"
        exit 1
    fi
fi

say "dist/ holds vessarin $version ($debian_version for Debian, $npm_version for npm, $arch):"
(cd "$dist" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | sed 's/^/  /')
say "done in $(($(date +%s) - started)) s$($once || echo ', built twice with the same bytes')"
