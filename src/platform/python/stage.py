"""Stages the Python package for `python -m build`: the package, its setup.py, the licence,
its README (docs/python.md) and a copy of the core's sources, which an sdist made in
src/platform/python/ would leave out, and from which build makes the wheel.

  stage.py FOLDER CORE_SOURCE...

CORE_SOURCE is each of the core library's sources, as CMakeLists.txt lists them; sources.txt
keeps the list for setup.py. Every header of the core (each folder of src/ but platform/)
comes too, and src/platform/posix/, which writes for `python -m vessarin`. The
package's version is the program's in project(VERSION) in semver (MAJOR.MINOR.0), as the npm
package's is.
"""

import os
import re
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))


def program_version():
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as f:
        return re.search(r"^project\(vessarin VERSION (\d+\.\d+)\b", f.read(), re.M).group(1)


def package_version():
    major, minor = program_version().split(".")
    return f"{int(major)}.{int(minor)}.0"


def copy(source, target):
    os.makedirs(os.path.dirname(target), exist_ok=True)
    shutil.copyfile(source, target)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    folder, sources = sys.argv[1], sys.argv[2:]
    shutil.rmtree(folder, ignore_errors=True)
    relative = [os.path.relpath(os.path.abspath(source), ROOT) for source in sources]
    core = [os.path.join("src", name) for name in os.listdir(os.path.join(ROOT, "src")) if name != "platform"]
    folders = {os.path.dirname(source) for source in relative} | set(core) | {"src/platform/posix"}
    for name in sorted(folders):
        for entry in sorted(os.listdir(os.path.join(ROOT, name))):
            if entry.endswith((".cpp", ".hpp")):
                copy(os.path.join(ROOT, name, entry), os.path.join(folder, name, entry))
    copy(os.path.join(HERE, "extension.cpp"), os.path.join(folder, "src/platform/python/extension.cpp"))
    for name in ("setup.py", "pyproject.toml", "MANIFEST.in"):
        copy(os.path.join(HERE, name), os.path.join(folder, name))
    for name in ("__init__.pyi", "__main__.py", "py.typed"):
        copy(os.path.join(HERE, "vessarin", name), os.path.join(folder, "vessarin", name))
    with open(os.path.join(HERE, "vessarin", "__init__.py"), encoding="utf-8") as f:
        interface = f.read()
    if '__version__ = "@PACKAGE_VERSION@"' not in interface:
        sys.exit("vessarin/__init__.py: no line __version__ = \"@PACKAGE_VERSION@\"")
    with open(os.path.join(folder, "vessarin", "__init__.py"), "w", encoding="utf-8") as f:
        f.write(interface.replace("@PACKAGE_VERSION@", package_version()))
    copy(os.path.join(ROOT, "LICENSE"), os.path.join(folder, "LICENSE"))
    copy(os.path.join(ROOT, "docs", "python.md"), os.path.join(folder, "README.md"))
    with open(os.path.join(folder, "sources.txt"), "w", encoding="utf-8") as f:
        f.write("".join(f"{source}\n" for source in sorted(relative)))
    # The core takes the program's version as CMake gives it, VESSARIN_VERSION.
    with open(os.path.join(folder, "program_version.txt"), "w", encoding="utf-8") as f:
        f.write(f"{program_version()}\n")


if __name__ == "__main__":
    main()
