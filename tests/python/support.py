"""What the Python package's tests share: the package from the venv, the terminal program,
and running each on a command line."""

import json
import os
import subprocess

import vessarin

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PROGRAM = os.environ.get("VESSARIN", os.path.join(ROOT, "build", "vessarin"))
VENV = os.environ["VESSARIN_VENV"]
VENV_PYTHON = os.path.join(VENV, "bin", "python")
# The tests see the package that pip installed, never the source tree's.
assert os.path.realpath(vessarin.__file__).startswith(os.path.realpath(VENV)), vessarin.__file__


def environment(**variables):
    """A clean environment of the locale variables given, and what the run needs besides."""
    env = {"PATH": "/usr/bin:/bin"}
    for name in ("LD_PRELOAD", "ASAN_OPTIONS", "LOCPATH"):
        if name in os.environ:
            env[name] = os.environ[name]
    env.update(variables)
    return env


def as_bytes(word):
    return word.encode("utf-8", "surrogateescape") if isinstance(word, str) else word


def native(words, **variables):
    """(status, stdout, stderr) of the terminal program on the words, in C.UTF-8 unless
    the variables name another locale."""
    variables.setdefault("LC_ALL", "C.UTF-8")
    done = subprocess.run([PROGRAM, *map(as_bytes, words)], capture_output=True, env=environment(**variables))
    return done.returncode, done.stdout, done.stderr


def module(words, **variables):
    """(status, stdout, stderr) of `python -m vessarin` on the words, in the venv."""
    variables.setdefault("LC_ALL", "C.UTF-8")
    done = subprocess.run([VENV_PYTHON, "-m", "vessarin", *map(as_bytes, words)], capture_output=True,
                          env=environment(**variables))
    return done.returncode, done.stdout, done.stderr


def streams_of(result):
    text = result.text.encode("utf-8")
    return (result.status, text, b"") if result.stream == "output" else (result.status, b"", text)


def run_agrees(words):
    """None when run gives what the program writes for the words, else the difference."""
    want = native(words)
    got = streams_of(vessarin.run(list(words)))
    return None if got == want else f"run gave {got!r:.300}, the program {want!r:.300}"


def read_agrees(words):
    """None when read gives the record of --json, or refuses where it gives none."""
    status, stdout, _ = native([*words, "--json"])
    try:
        record = vessarin.read(list(words))
    except vessarin.ReadingRefused as refusal:
        if status == 0 and stdout.startswith(b"{"):
            return f"read refused ({refusal.index}, {refusal.field}) what --json reads"
        return None
    if status != 0 or not stdout.startswith(b"{"):
        return f"read gave a record where --json gives status {status}: {stdout[:200]!r}"
    want = json.loads(stdout)
    return None if record == want else "read's record differs from --json's"
