"""Checks every copy of the program's version against the one that project(VERSION) in
CMakeLists.txt gives, and names each stale copy by file and line.

The copies are found, not listed: every tracked file (git ls-files) is scanned for numbers
shaped as the program writes its version (1.00, with two digits after the point) and as npm
writes it (1.0.0). A new file that repeats the version is checked without a change here.
What is shaped as a version but is not this program's (another program's version, a
measure, a score, a changelog's history) is left out by the short list of rules below,
each with its reason. A copy is let stand only in the files of COPIES, which cannot be made
from project(VERSION) or are written from it by a generator; elsewhere even a current copy is
named, since it should have been made. Usage: version_test.py SOURCE_DIR. Exits 77 (skipped) where no file
of SOURCE_DIR is tracked by git, as in a copy of the tree without its history."""

import fnmatch
import os
import re
import subprocess
import sys

# The shapes: the program's form (1.00) and semver (1.0.0). A version is never part of a
# longer run of digits and points, though a point may end the sentence or begin a suffix.
PROGRAM_FORM = r"(?<!\d)(?<!\d\.)\d+\.\d\d(?!\d|\.\d)"
SEMVER_FORM = r"(?<!\d)(?<!\d\.)\d+\.\d+\.\d+(?!\d|\.\d)"
VERSION_SHAPE = re.compile(f"{SEMVER_FORM}|{PROGRAM_FORM}")

# Files that hold no copy of the version. Each entry: a path pattern and why.
FILES_LEFT_OUT = [
    ("package-lock.json", "the lock file holds the dependencies' versions"),
    ("tests/fuzz/corpus/*", "the fuzzer's seeds are arbitrary bytes"),
    ("debian/control", "it names other packages' versions (Build-Depends, Standards-Version)"),
    ("debian/*.symbols", "a symbols file keeps the version that first had each symbol"),
    ("tests/version_test.py", "its cases of the rules hold other versions on purpose"),
]

# The files that may hold a copy of the version: those that cannot be made from
# project(VERSION), each with the reason, and those that a generator writes from it, which
# a test of their own keeps current. A copy anywhere else is a finding, even when it is
# current: it is to be made from project(VERSION) too (the core's VESSARIN_VERSION, a
# configured file, or programVersion of src/platform/npm/build.mjs for the scripts).
COPIES = [
    ("CMakeLists.txt", "project(VERSION) itself"),
    ("README.md", "a reader reads its prose and examples as they stand"),
    ("docs/*.md", "a reader reads its prose and examples as they stand"),
    ("ARCHITECTURE.md", "a reader reads it as it stands"),
    ("src/platform/npm/README.md", "the package's page is shown as it stands"),
    ("CHANGELOG.md", "the history of the releases"),
    ("debian/changelog", "dpkg-buildpackage takes the packages' version from it"),
    ("man/*", "a manual page is read as it is installed"),
    ("include/vessarin.h", "the header's comments are read as they are installed"),
    ("package.json", "npm reads a manifest as it stands"),
    ("src/platform/npm/package.json", "npm reads a manifest as it stands"),
    ("src/platform/library/CMakeLists.txt", "names the version that the C library's own version belongs to"),
    ("tests/*", "a test writes out the text it expects, so that a changed version is seen"),
    ("schema/readings.schema.json", "written from project(VERSION) by python3 tools/make_field_tables.py"),
    ("src/platform/npm/vessarin.d.ts", "written from project(VERSION) by python3 tools/make_field_tables.py"),
    ("src/platform/python/vessarin/__init__.pyi", "written from the schema, whose id make_field_tables.py writes, by python3 src/platform/python/make_stubs.py"),
]

# Files that keep their history, and how each heads an entry: the copies are those before
# the first entry and in its heading, which must be the current version; the older
# entries' versions are history.
CHANGELOGS = {
    "debian/changelog": r"^vessarin \(",
    "CHANGELOG.md": r"^## \[\d",
    "packaging/debian/changelog.in": r"^vessarin \(",
}

# Numbers shaped as a version that are something else, told by the text just before them
# on their line (a regular expression that must match at its end) or just after them.
OTHERS_BEFORE = [
    (r"(?i)\bcmake(_minimum_required\(VERSION| \(>=)? ?$", "CMake's version"),
    (r"\bgroff $", "groff's version"),
    (r"(?i)\bnode(\.js)?\"?:? \"?(>=|\^|~)?$", "Node.js's version"),
    (r"(>=|<=|\^|~)\s*$", "a range of another package's versions"),
    (r"^\s*\"(?!version\")[^\"]+\": \"[\^~>=<]*$", "a dependency's version in a package.json"),
    (r"https?://\S*$", "a version inside an address is the addressed document's"),
    (r"^\s*VERSION $", "the C library's own version, which gives its soname"),
    (r"newer: '$", "tests/npm/consumer.ts: a later version that must not type-check"),
    (r"^\| (empty|a shared link) \|.*$", "docs/performance.md: Lighthouse's scores"),
    (r"[*/×] ?$", "a factor or a divisor in arithmetic"),
    (r"\bGLIBC_$", "a version of the GNU C library's symbols, which the Python wheel's tag follows"),
    (r"(?i)\bc?python ?$", "Python's version"),
]
OTHERS_AFTER = [
    (r"^ ?(×|%|rem\b|em\b|px\b|ms\b|µs\b|s\b|KiB\b|KB\b)", "a measure or a ratio"),
]


def program_version(root):
    with open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8") as f:
        found = re.search(r"^project\(vessarin VERSION (\d+)\.(\d\d)\b", f.read(), re.M)
    if not found:
        sys.exit("CMakeLists.txt: no project(vessarin VERSION X.YY)")
    major, minor = found.groups()
    # npm's form of 1.00 is 1.0.0, as src/platform/npm/build.mjs writes it.
    return f"{major}.{minor}", f"{int(major)}.{int(minor)}.0"


def why_not_a_copy(before, number, after):
    """The reason that this number is not a copy of the version, or None when it is one."""
    parts = number.split(".")
    if float(f"{parts[0]}.{parts[1]}") < 1:
        return "a score or a tolerance: the program's versions begin at 1.00"
    if len(parts) == 3 and parts[2] != "0":
        return "another package's version: the npm form of the program's ends in .0"
    for pattern, reason in OTHERS_BEFORE:
        if re.search(pattern, before):
            return reason
    for pattern, reason in OTHERS_AFTER:
        if re.search(pattern, after):
            return reason
    return None


def stale_copies(path, text, versions):
    """(line number, number) for each copy of a version in the text that is not current."""
    found = []
    lines = text.splitlines()
    heading = next((pattern for name, pattern in CHANGELOGS.items() if fnmatch.fnmatch(path, name)), None)
    if heading is not None:
        newest = next((at for at, line in enumerate(lines) if re.search(heading, line)), None)
        if newest is None:
            return [(1, "no entry")]
        lines = lines[: newest + 1]
    for number_of_line, line in enumerate(lines, 1):
        for match in VERSION_SHAPE.finditer(line):
            number = match.group()
            if why_not_a_copy(line[: match.start()], number, line[match.end():]):
                continue
            found.append((number_of_line, number))
    return list(dict.fromkeys((at, number) for at, number in found if number not in versions))


# The rules themselves, on lines like those of the tree: a copy that must be found when the
# version is 1.01 (1.0.0 then stale as 1.1.0), and lines that must pass whatever it is.
RULE_CASES = [
    ("README.md", "vessarin 1.00", True),
    ("README.md", "sudo apt-get install ./build-package/vessarin_1.00_amd64.deb", True),
    ("README.md", "npm install ./build-npm/vessarin-1.0.0.tgz", True),
    ("src/platform/npm/package.json", '  "version": "1.0.0",', True),
    ("tests/library/contract.c", '    expect(strcmp(vessarin_version(), "1.00") == 0, "the version is 1.00");', True),
    ("debian/changelog", "vessarin (1.00-1) unstable; urgency=medium", True),
    ("man/vessarin.6", '.TH VESSARIN 6 2026-12-20 "vessarin 1.00" "Games Manual"', True),
    ("CMakeLists.txt", "cmake_minimum_required(VERSION 3.25)", False),
    ("package.json", '    "esbuild": "0.28.2",', False),
    ("src/platform/npm/package.json", '    "node": ">=20.19.0"', False),
    ("src/platform/library/CMakeLists.txt", "  VERSION 1.0.0", False),
    ("src/platform/npm/README.md", "`engines` is `>=20.19.0`, and WanaKana 5.3.1 does the kana", False),
    ("README.md", "| C.UTF-8 | 1084 | 720.4 | 695.9 | 1.04× | 115164 | 105966 | 1.09× |", False),
    ("README.md", "| empty | 1.00 | 1.0 s | 1.0 s | 0 ms | 0 | 1.0 s |", False),
    ("CHANGELOG.md", "The format is based on [Keep a Changelog](https://keepachangelog.com/en/1.1.0/),\n\n## [1.01] - 2027-01-02", False),
    ("README.md", "the program's 1.00.", True),
    ("src/platform/web/page/index.html", "<p>1.00</p>", True),
    ("src/platform/web/page/style.css", "  font-size: 1.15rem;", False),
    ("tests/web/lighthouse_test.mjs", "const LEAST_SCORE = 0.95;", False),
    ("src/platform/web/page/share.js", "        y += piece.size * unit * 1.45;", False),
    ("man/ja/vessarin.6", '.\\" kanji but never before a closing mark. As groff 1.22.4', False),
    ("debian/changelog", "vessarin (1.01-1) unstable; urgency=medium\n\nvessarin (1.00-1) unstable", False),
    # The preamble's copy is current, the newest entry is not: a release left unrecorded.
    ("CHANGELOG.md", "semver, 1.1.0).\n\n## [Unreleased]\n\n## [1.00] - 2026-12-20\n\n## [0.99] - 2026-11-01", True),
    ("CHANGELOG.md", "semver, 1.1.0).\n\n## [Unreleased]\n\n## [1.01] - 2027-01-02\n\n## [1.00] - 2026-12-20", False),
    ("CHANGELOG.md", "semver, 1.0.0).\n\n## [1.01] - 2027-01-02", True),
    ("CHANGELOG.md", "# Changelog\n\nNo release yet.", True),
    ("docs/python.md", "python3 -m venv .venv && .venv/bin/pip install ./vessarin-1.0.0-cp39-abi3-linux_x86_64.whl", True),
    ("src/platform/python/vessarin/__init__.py", '__version__ = "1.0.0"', True),
    ("src/platform/python/setup.py", "    the extension needs is at most GLIBC_2.17, as objdump shows; any other Linux wheel has", False),
    ("src/platform/python/extension.cpp", "// that would give a str's UTF-8 joined the limited API only in Python 3.10.", False),
]


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    # A copy of the tree without its history (a Debian build's, say) tracks no file here.
    try:
        listed = subprocess.run(["git", "-C", root, "ls-files", "-z"], capture_output=True)
    except FileNotFoundError:
        listed = None
    if listed is None or listed.returncode != 0 or not listed.stdout:
        print(f"version: {root} is not a git checkout, so the tracked files are unknown; skipped")
        return 77
    versions = program_version(root)
    failed = 0
    later = ("1.01", "1.1.0")
    for path, line, is_copy in RULE_CASES:
        if bool(stale_copies(path, line, later)) != is_copy:
            print(f"FAIL: the rules take {line!r} in {path} for {'no copy' if is_copy else 'a copy'} of the version")
            failed += 1
    checked = 0
    for path in listed.stdout.decode().split("\0"):
        full = os.path.join(root, path)
        if not path or not os.path.isfile(full) or any(fnmatch.fnmatch(path, p) for p, _ in FILES_LEFT_OUT):
            continue
        with open(full, "rb") as f:
            data = f.read()
        if b"\0" in data:
            continue
        checked += 1
        text = data.decode("utf-8", "replace")
        if not any(fnmatch.fnmatch(path, p) for p, _ in COPIES):
            for at, number in stale_copies(path, text, ("", "")):
                print(f"FAIL: {path}:{at}: {number} is a copy of the version in a file that can be made from "
                      "project(VERSION): take it from there, or add the file to COPIES in tests/version_test.py "
                      "with the reason it cannot be")
                failed += 1
            continue
        for at, number in stale_copies(path, text, versions):
            if number == "no entry":
                print(f"FAIL: {path}: no entry of a release, where the newest must be {versions[0]}")
                failed += 1
                continue
            print(f"FAIL: {path}:{at}: {number}, where the version is {versions[0]} (npm: {versions[1]}) as "
                  f"project(VERSION) in CMakeLists.txt gives it; write {versions[0]} or {versions[1]} there, "
                  "or, if this number is no copy of the version, say why in tests/version_test.py")
            failed += 1
    print(f"version: {checked} tracked files checked against {versions[0]} and {versions[1]}, "
          f"{failed} stale copies or faulty rules")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
