"""The wheel and the sdist themselves: the platform tag that the extension's symbols allow,
a stripped extension, the types, and the core's sources in the sdist."""

import os
import re
import subprocess
import tarfile
import tempfile
import zipfile

WHEEL = os.environ["VESSARIN_WHEEL"]
SDIST = os.environ["VESSARIN_SDIST"]


def extension():
    folder = tempfile.mkdtemp()
    with zipfile.ZipFile(WHEEL) as wheel:
        [name] = [n for n in wheel.namelist() if n.endswith(".so")]
        return wheel.extract(name, folder)


def test_the_platform_tag_is_manylinux_only_for_symbols_of_glibc_2_17_at_most():
    listing = subprocess.run(["objdump", "-T", extension()], capture_output=True, text=True, check=True).stdout
    versions = {tuple(map(int, v.split("."))) for v in re.findall(r"\bGLIBC_([0-9.]+)\b", listing)}
    assert versions, "objdump lists no symbol of the C library"
    tag = "manylinux_2_17_x86_64" if max(versions) <= (2, 17) else "linux_x86_64"
    assert os.path.basename(WHEEL) == f"vessarin-1.0.0-cp39-abi3-{tag}.whl"


def test_the_extension_is_stripped_and_needs_only_the_c_library():
    path = extension()
    sections = subprocess.run(["readelf", "-S", "-W", path], capture_output=True, text=True, check=True).stdout
    assert ".symtab" not in sections and ".debug" not in sections
    dynamic = subprocess.run(["readelf", "-d", path], capture_output=True, text=True, check=True).stdout
    needed = re.findall(r"\(NEEDED\).*\[(.*)\]", dynamic)
    # The wheel under AddressSanitizer needs the sanitizer's runtime, which the run preloads.
    if "LD_PRELOAD" in os.environ:
        needed = [name for name in needed if not name.startswith("libasan.")]
    assert needed == ["libc.so.6"]
    exported = subprocess.run(["nm", "-D", "--defined-only", path], capture_output=True, text=True, check=True).stdout
    assert re.findall(r" T (\S+)", exported) == ["PyInit__vessarin"]


def test_the_wheel_has_the_types_and_the_licence():
    with zipfile.ZipFile(WHEEL) as wheel:
        names = set(wheel.namelist())
    for name in ("vessarin/__init__.py", "vessarin/__init__.pyi", "vessarin/py.typed", "vessarin/__main__.py"):
        assert name in names
    assert any(name.endswith(".dist-info/LICENSE") for name in names)


def test_the_sdist_holds_the_core_and_the_writer():
    with tarfile.open(SDIST) as sdist:
        names = {name.split("/", 1)[1] for name in sdist.getnames() if "/" in name}
    for name in ("setup.py", "pyproject.toml", "sources.txt", "program_version.txt", "src/front/entry.cpp", "src/readings/page.hpp",
                 "src/platform/posix/console.cpp", "src/platform/python/extension.cpp", "vessarin/__init__.pyi"):
        assert name in names
