"""Builds the vessarin package's extension, the core compiled in from its own sources, with
CPython's limited API so that one wheel (cp39-abi3) serves every CPython from 3.9 on.

This file runs in the folder that stage.py makes, where the core's sources are copied
beside the package (src/, listed in sources.txt); the sdist is that folder. Flags for a
release go in CFLAGS, CPPFLAGS and LDFLAGS, which setuptools reads (CXXFLAGS it does not).
"""

import os
import platform
import re
import shutil
import subprocess

from setuptools import Extension, setup
from wheel.bdist_wheel import bdist_wheel

HERE = os.path.dirname(os.path.abspath(__file__))


def read(name):
    with open(os.path.join(HERE, name), encoding="utf-8") as f:
        return f.read()


VERSION = re.search(r'^__version__ = "([^"]+)"$', read("vessarin/__init__.py"), re.M).group(1)
SOURCES = read("sources.txt").split()
PROGRAM_VERSION = read("program_version.txt").strip()


def glibc_versions(library):
    """The versions of the GNU C library's symbols that the shared object needs, as
    objdump -T lists them ("GLIBC_2.14" gives (2, 14)), or None without objdump."""
    objdump = shutil.which("objdump")
    if objdump is None:
        return None
    listing = subprocess.run([objdump, "-T", library], check=True, capture_output=True, text=True).stdout
    return {tuple(map(int, found.split("."))) for found in re.findall(r"\bGLIBC_([0-9.]+)\)?\s", listing)}


class wheel_for_glibc(bdist_wheel):
    """Tags the wheel manylinux_2_17_x86_64 only when every symbol of the C library that
    the extension needs is at most GLIBC_2.17, as objdump shows; any other Linux wheel has
    the plain linux_x86_64 tag, which says nothing it has not shown."""

    def finalize_options(self):
        self.py_limited_api = "cp39"
        super().finalize_options()

    def run(self):
        # The wheel's extension is stripped as it is linked. A Debian build (pybuild) runs
        # build and install, not this command, and leaves the symbols to dh_strip, which
        # moves them into the -dbgsym package.
        for extension in self.distribution.ext_modules:
            extension.extra_link_args.append("-s")
        super().run()

    def get_tag(self):
        python, abi, plat = super().get_tag()
        if plat == "linux_x86_64" and platform.machine() == "x86_64":
            versions = set()
            for library in self.get_finalized_command("build_ext").get_outputs():
                found = glibc_versions(library)
                versions = None if found is None or versions is None else versions | found
            if versions is not None and max(versions, default=(0,)) <= (2, 17):
                plat = "manylinux_2_17_x86_64"
        return python, abi, plat


setup(
    name="vessarin",
    version=VERSION,
    description="Numerology fortune teller with Japanese output",
    long_description=read("README.md"),
    long_description_content_type="text/markdown",
    license="MIT",
    python_requires=">=3.9",
    packages=["vessarin"],
    package_data={"vessarin": ["py.typed", "__init__.pyi"]},
    ext_modules=[
        Extension(
            "vessarin._vessarin",
            sources=SOURCES + ["src/platform/posix/console.cpp", "src/platform/python/extension.cpp"],
            include_dirs=["src"],
            define_macros=[("VESSARIN_VERSION", f'"{PROGRAM_VERSION}"')],
            language="c++",
            py_limited_api=True,
            # As the terminal program is built: nothing throws, nothing asks for a type at
            # run time, and only the module's entry is exported. --as-needed keeps libstdc++
            # off the list of libraries when nothing calls it.
            extra_compile_args=["-std=c++20", "-fno-exceptions", "-fno-rtti", "-fvisibility=hidden"],
            extra_link_args=["-Wl,--as-needed"],
        )
    ],
    cmdclass={"bdist_wheel": wheel_for_glibc},
    classifiers=[
        "Programming Language :: Python :: 3",
        "Programming Language :: C++",
        "Operating System :: POSIX :: Linux",
        "Natural Language :: Japanese",
        "Typing :: Typed",
    ],
)
