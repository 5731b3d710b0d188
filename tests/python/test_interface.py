"""The interface's own promises: the words it takes and refuses, the version, threads,
Python's development mode and what importing the package loads."""

import re
import subprocess
import threading

import pytest

import vessarin
from support import ROOT, VENV_PYTHON, environment, native

BAD_TYPES = [
    ("/d3,20", "the words must be a list or tuple"),
    (b"/d3,20", "the words must be a list or tuple"),
    (iter(["/d3,20"]), "the words must be a list or tuple"),
    (None, "the words must be a list or tuple"),
    (["/d3,20", 3], r"words\[1\] is int"),
    ([None], r"words\[0\] is NoneType"),
    (["/d3,20", "/t1990,5,3", bytearray(b"/s")], r"words\[2\] is bytearray"),
    ([["/d3,20"]], r"words\[0\] is list"),
]


@pytest.mark.parametrize("call", [vessarin.run, vessarin.read], ids=["run", "read"])
@pytest.mark.parametrize("words, message", BAD_TYPES, ids=repr)
def test_words_of_another_type_are_a_type_error_naming_the_position(call, words, message):
    with pytest.raises(TypeError, match=message):
        call(words)


BAD_VALUES = [
    (["/d3,20\0"], r"words\[0\] holds a NUL"),
    (["/d3,20", b"/t1990\0,5,3"], r"words\[1\] holds a NUL"),
    (["/sKATOH\ud800"], r"words\[0\] holds the lone surrogate U\+D800"),
    (["x", "/sKATOH\udfff,KEN"], r"words\[1\] holds the lone surrogate U\+DFFF"),
    # surrogateescape gives back 0x80 to 0xFF only: U+DC41 would be the byte 0x41, which
    # is a character and was never escaped.
    (["/s\udc41"], r"words\[0\] holds the lone surrogate U\+DC41"),
]


@pytest.mark.parametrize("call", [vessarin.run, vessarin.read], ids=["run", "read"])
@pytest.mark.parametrize("words, message", BAD_VALUES, ids=repr)
def test_a_nul_or_a_lone_surrogate_is_a_value_error(call, words, message):
    with pytest.raises(ValueError, match=message) as raised:
        call(words)
    assert not isinstance(raised.value, vessarin.ReadingRefused)


def test_the_extension_refuses_what_the_interface_would_not_give_it():
    from vessarin._vessarin import _run
    with pytest.raises(TypeError):
        _run(["/d3,20"], 0)
    with pytest.raises(ValueError):
        _run([b"/d3,20\0"], 0)
    with pytest.raises(ValueError):
        _run([b"/d3,20"], 3)


def test_the_extension_encodes_as_the_program_in_a_japanese_console():
    from vessarin._vessarin import _run
    for charset, locale in ((1, "ja_JP.SJIS"), (2, "ja_JP.eucJP")):
        status, stream, text, _, _ = _run([b"/t1990,5,3", b"/sKATOH,JUNPEI"], charset)
        assert (status, text, b"") == native(["/t1990,5,3", "/sKATOH,JUNPEI"], LC_ALL=locale)


def test_the_versions_are_the_programs():
    with open(f"{ROOT}/CMakeLists.txt", encoding="utf-8") as f:
        major, minor = re.search(r"^project\(vessarin VERSION (\d+)\.(\d\d)", f.read(), re.M).groups()
    assert vessarin.version() == f"{major}.{minor}"
    assert native(["--version"])[1] == f"vessarin {vessarin.version()}\n".encode()
    assert vessarin.__version__ == f"{int(major)}.{int(minor)}.0"
    assert vessarin.read(["/d3,20"])["schema"].endswith(vessarin.version())


def test_eight_threads_reading_give_the_same_records():
    lines = [["/t1990,5,3", "/sKATOH,JUNPEI", "/d3,20"], ["/sNAKAMURA,HIKARU"], ["/d15,100"], ["/t2002,7,29"]]
    want = [vessarin.read(words) for words in lines]
    problems = []
    start = threading.Barrier(8)

    def reader(offset):
        start.wait()
        for i in range(2000):
            at = (i + offset) % len(lines)
            if vessarin.read(lines[at]) != want[at]:
                problems.append((offset, i))
                return

    threads = [threading.Thread(target=reader, args=(n,)) for n in range(8)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert problems == []


DEVELOPMENT_RUN = r"""
import gc, pickle, sys, threading, vessarin
assert 'json' not in sys.modules and 'typing' not in sys.modules, 'import vessarin loaded json or typing'
for words in (['/t1990,5,3', '/sKATOH,JUNPEI', '/d3,20'], [], ['--help'], ['/x'], [b'\xff'], ['/s' + 'A' * 100000]):
    vessarin.run(words)
    try:
        vessarin.read(words)
    except vessarin.ReadingRefused as refused:
        copy = pickle.loads(pickle.dumps(refused))
        assert (copy.index, copy.field, str(copy)) == (refused.index, refused.field, str(refused))
for words in ('x', [1], ['\0'], ['\ud800']):
    try:
        vessarin.run(words)
    except (TypeError, ValueError):
        pass
threads = [threading.Thread(target=lambda: [vessarin.read(['/d3,20']) for _ in range(200)]) for _ in range(8)]
[t.start() for t in threads]
[t.join() for t in threads]
gc.collect()
assert 'json' in sys.modules and 'typing' not in sys.modules
print(vessarin.version())
"""


def test_nothing_warns_or_crashes_in_pythons_development_mode():
    done = subprocess.run([VENV_PYTHON, "-X", "dev", "-W", "error", "-c", DEVELOPMENT_RUN], capture_output=True,
                          env=environment(LC_ALL="C.UTF-8"), cwd="/")
    assert (done.returncode, done.stderr) == (0, b"")
    assert done.stdout == b"1.00\n"
    done = subprocess.run([VENV_PYTHON, "-X", "dev", "-W", "error", "-m", "vessarin", "/d3,20"], capture_output=True,
                          env=environment(LC_ALL="C.UTF-8"), cwd="/")
    assert (done.returncode, done.stdout, done.stderr) == native(["/d3,20"])
