"""docs/python.md as its readers use it: its examples run and say what the program says,
mypy --strict takes them, and it takes no example with a wrong key or type."""

import os
import re
import subprocess
import tempfile

import pytest

from support import ROOT, VENV_PYTHON, environment, native

DOCUMENT = os.path.join(ROOT, "docs", "python.md")
WHEEL = os.environ["VESSARIN_WHEEL"]


def examples():
    with open(DOCUMENT, encoding="utf-8") as f:
        return re.findall(r"^```python\n(.*?)^```$", f.read(), re.M | re.S)


def run_example(code):
    done = subprocess.run([VENV_PYTHON, "-c", code], capture_output=True, env=environment(LC_ALL="C.UTF-8"), cwd="/")
    assert (done.returncode, done.stderr) == (0, b"")
    return done.stdout.decode("utf-8")


def test_the_document_names_the_wheel_that_is_built():
    with open(DOCUMENT, encoding="utf-8") as f:
        text = f.read()
    assert f"pip install ./{os.path.basename(WHEEL)}" in text


def test_the_printed_reading_is_the_programs():
    printed = run_example(examples()[0])
    page = native(["/t1990,5,3"])[1].decode("utf-8")
    assert printed.endswith(page)
    assert printed.startswith("誕生数 ")
    assert "長所: " in printed


def test_the_bot_answers_with_the_reading_or_what_is_wrong():
    printed = run_example(examples()[1])
    page = native(["/t1990,5,3"])[1].decode("utf-8")
    assert printed == page + "月の数字が正しくありません。\n"


def mypy(code):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "example.py")
        with open(path, "w", encoding="utf-8") as f:
            f.write(code)
        done = subprocess.run(["/usr/bin/python3", "-m", "mypy", "--strict", "--no-incremental", "--cache-dir", os.devnull,
                               "--python-executable", VENV_PYTHON, path], capture_output=True, text=True, cwd=folder)
    return done.returncode, done.stdout


@pytest.mark.parametrize("number", [0, 1])
def test_mypy_strict_takes_the_documents_examples(number):
    assert mypy(examples()[number]) == (0, "Success: no issues found in 1 source file\n")


WRONG = [
    ("a key the reading lacks", 'vessarin.read(["/t1990,5,3"])["birth"]["nubmer"]', "nubmer"),
    ("a reading the record does not have", 'vessarin.read([])["birthday"]', "birthday"),
    ("a number taken as text", 'title: str = vessarin.read([])["birth"]["number"]', "Incompatible types"),
    ("a first vowel that may be None", 'vowel: str = vessarin.read([])["name"]["first_vowel"]', "Optional"),
    ("a stream that is neither", 'vessarin.run([]).stream == "stdout" or print(vessarin.run([]).status + "")', ""),
    ("words that are not words", "vessarin.run([1, 2])", "incompatible type"),
    ("a refused field that is no field", 'assert vessarin.ReadingRefused("", 0, "month_day")', "month_day"),
]


@pytest.mark.parametrize("what, line, mention", WRONG, ids=[w[0] for w in WRONG])
def test_mypy_strict_refuses_a_wrong_key_or_type(what, line, mention):
    status, report = mypy(f"import vessarin\n\n{line}\n")
    assert status == 1, report
    assert mention in report
