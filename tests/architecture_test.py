"""Checks that ARCHITECTURE.md names only what is there: every path written in backticks is
a file or folder of the tree, every identifier is a word of the tree's sources, and every
command's files, targets and presets exist. Names the line of each name that is not found.

A path is looked for among the tracked files (git ls-files): as written from the top of
the tree, or as the end of a tracked path, since the map also names a file by its folder's
short form (`front/requests.hpp`, `page/site/`). A path that a build writes (under build*/
or dist/) is not in the tree, and neither is a placeholder (NAME, ...), so they are left
out, and so is an option word (`--json`, `/?`). A file that configure_file makes is found
by its template (NAME.in). An identifier is looked for as a whole word in every tracked file that is not
Markdown, so that the map's own words never find themselves. Usage:
architecture_test.py SOURCE_DIR; exits 77 (skipped) where no file of SOURCE_DIR is
tracked by git."""

import os
import re
import subprocess
import sys

SPAN = re.compile(r"`([^`\n]+)`")
IDENTIFIER = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
# A file's name: letters, digits and . _ - with an extension, or a path with a slash.
FILE_NAME = re.compile(r"^[\w.*-]+\.(cpp|hpp|h|c|md|json|js|mjs|ts|sh|py|txt|in|map|html|cmake|png|tgz|pc|zip)$")
# What a build writes, which the tree does not hold.
BUILT = re.compile(r"^(build[\w-]*|dist)/")
# Shell and CMake words of a command, and option words, which name nothing of the tree.
COMMAND_WORDS = {"bash", "cmake", "python3", "node", "npm", "sh", "git", "ctest", "cpack"}


def tracked(root):
    try:
        listed = subprocess.run(["git", "-C", root, "ls-files", "-z"], capture_output=True)
    except FileNotFoundError:
        return None
    if listed.returncode != 0 or not listed.stdout:
        return None
    return [path for path in listed.stdout.decode().split("\0") if path]


class Tree:
    def __init__(self, root, paths):
        self.paths = set(paths)
        self.folders = {os.path.dirname(path) for path in paths}
        for folder in list(self.folders):
            while folder:
                folder = os.path.dirname(folder)
                self.folders.add(folder)
        words = set()
        for path in paths:
            if path.endswith(".md"):
                continue
            full = os.path.join(root, path)
            if not os.path.isfile(full):
                continue
            with open(full, "rb") as f:
                data = f.read()
            if b"\0" in data:
                continue
            words.update(IDENTIFIER.findall(data.decode("utf-8", "replace")))
        self.words = words
        with open(os.path.join(root, "CMakePresets.json"), encoding="utf-8") as f:
            self.presets = set(re.findall(r'"name": "([^"]+)"', f.read()))

    def has_path(self, path):
        """The path, or a tracked path or folder that ends with it as whole components, or
        the template that configure_file makes it from (vessarin.pc from vessarin.pc.in)."""
        path = path.rstrip("/")
        if not path.endswith(".in") and self.has_path(path + ".in"):
            return True
        if "*" in path:
            pattern = re.compile("(^|/)" + re.escape(path).replace(r"\*", "[^/]*") + "$")
            return any(pattern.search(known) for known in self.paths)
        if path in self.paths or path in self.folders:
            return True
        ending = "/" + path
        return any(known.endswith(ending) for known in self.paths | self.folders)


def problems_of(span, tree):
    """What in one backticked span is not in the tree."""
    text = span.strip()
    if BUILT.match(text) or "..." in text or "…" in text or re.fullmatch(r"[-/][^\w/]*|-.*", text):
        return []
    if " " not in text:
        if "/" in text or FILE_NAME.match(text):
            return [] if tree.has_path(text) else [f"no file or folder {text}"]
        # A call or a template (`project(VERSION)`, `FIXED<"…">`) is its name; an option
        # word or a help word (`--json`, `-?`, `/?`) names nothing of the tree.
        name = re.split(r"[(<\[]", text, maxsplit=1)[0]
        if IDENTIFIER.fullmatch(name):
            return [] if name in tree.words else [f"no {name} in the tree's sources"]
        return []
    # A command: its files, its --target and its --preset.
    found = []
    words = text.split()
    for before, word in zip([""] + words, words):
        if before == "--target":
            if word not in tree.words:
                found.append(f"no target {word} in the tree's sources ({text})")
        elif before == "--preset":
            if word not in tree.presets:
                found.append(f"no preset {word} in CMakePresets.json ({text})")
        elif word.startswith("-") or word in COMMAND_WORDS or BUILT.match(word) or word == "build":
            continue
        elif "/" in word or FILE_NAME.match(word):
            if not tree.has_path(word):
                found.append(f"no file or folder {word} ({text})")
    return found


# The rules on names of the kinds the map holds: each span, and whether it is found in a
# small tree.
RULE_TREE = ["src/front/entry.cpp", "src/entry.pc.in", "src/front/requests.hpp", "src/platform/web/page/site/sw.js",
             "tools/make_field_tables.py", "CMakePresets.json"]
RULE_WORDS = {"decide_run", "RequestSet", "jis_table", "project"}
RULE_PRESETS = {"default", "web"}
RULE_CASES = [
    ("src/front/entry.cpp", True),
    ("front/requests.hpp", True),
    ("page/site/", True),
    ("entry.cpp", True),
    ("src/front/entry.hpp", False),
    ("entry.pc", True),
    ("/?", True),
    ("decide_run", True),
    ("decide_runs", False),
    ("project(VERSION)", True),
    ("--json", True),
    ("build-web/vessarin.html", True),
    ("python3 tools/make_field_tables.py", True),
    ("python3 tools/make_tables.py", False),
    ("cmake --build build --target jis_table", True),
    ("cmake --build build --target jis_tables", False),
    ("cmake --workflow --preset web", True),
    ("cmake --workflow --preset wasm", False),
]


def rules_hold():
    tree = Tree.__new__(Tree)
    tree.paths = set(RULE_TREE)
    tree.folders = set()
    for path in RULE_TREE:
        folder = os.path.dirname(path)
        while folder:
            tree.folders.add(folder)
            folder = os.path.dirname(folder)
    tree.words = RULE_WORDS
    tree.presets = RULE_PRESETS
    failed = 0
    for span, found in RULE_CASES:
        if (not problems_of(span, tree)) != found:
            print(f"FAIL: the rules take `{span}` for {'missing' if found else 'found'}")
            failed += 1
    return failed


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    paths = tracked(root)
    if paths is None:
        print(f"architecture: {root} is not a git checkout, so the tracked files are unknown; skipped")
        return 77
    failed = rules_hold()
    tree = Tree(root, paths)
    checked = 0
    with open(os.path.join(root, "ARCHITECTURE.md"), encoding="utf-8") as f:
        lines = f.read().splitlines()
    for number, line in enumerate(lines, 1):
        for span in SPAN.findall(line):
            checked += 1
            for problem in problems_of(span, tree):
                print(f"FAIL: ARCHITECTURE.md:{number}: `{span}`: {problem}; mend the map or the tree")
                failed += 1
    print(f"architecture: {checked} names of ARCHITECTURE.md checked against the tree, {failed} not found or faulty rules")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
