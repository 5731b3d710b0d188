"""`python -m vessarin` against the terminal program: the same bytes in the locale's
character set, the same streams and statuses, and the same end when the output fails."""

import os
import resource
import shutil
import subprocess
import tempfile

import pytest

from support import PROGRAM, VENV_PYTHON, environment, module, native

WORDS = [
    ["/t1990,5,3", "/sKATOH,JUNPEI", "/d3,20"], ["/sAEIOU,EOU"], ["--help"], ["--version"], ["/x"], [],
    ["/t1990,5,3", "--json"], ["/s加藤,純平"], [b"/s\x89\xc1\x93\xa1,KEN"], [b"/sKATOH\xff,JUNPEI"], ["/d3,20", ""],
]


def ids(words):
    return repr(words)


# The locales' names state their character sets, which need no installed locale; LANG alone
# is what Python turns into LC_CTYPE=C.UTF-8 when no such locale is installed.
LOCALES = [{"LC_ALL": name} for name in ("C.UTF-8", "C", "ja_JP.SJIS", "ja_JP.eucJP")] + [
    {"LANG": "ja_JP.SJIS"}, {"LANG": "ja_JP.eucJP"}, {"LC_CTYPE": "ja_JP.SJIS", "LC_ALL": ""},
]


@pytest.mark.parametrize("variables", LOCALES, ids=lambda v: " ".join(f"{k}={x}" for k, x in v.items()))
@pytest.mark.parametrize("words", WORDS, ids=ids)
def test_the_module_writes_what_the_program_writes(variables, words):
    assert module(words, **variables) == native(words, **variables)


@pytest.fixture(scope="module")
def installed_locales():
    """A folder of ja_JP built in code page 932 and in EUC-JP, under names that do not state
    their character sets, so that the installed locale decides, as Python's own decoding
    of the words does."""
    if shutil.which("localedef") is None or not os.path.exists("/usr/share/i18n/locales/ja_JP"):
        pytest.skip("installed locales need localedef and the ja_JP locale source")
    folder = tempfile.mkdtemp()
    subprocess.run(["localedef", "--no-warnings=ascii", "-f", "SHIFT_JIS", "-i", "ja_JP", f"{folder}/japanese-sjis"],
                   capture_output=True)
    subprocess.run(["localedef", "-f", "EUC-JP", "-i", "ja_JP", f"{folder}/japanese-euc"], capture_output=True)
    for name in ("japanese-sjis", "japanese-euc"):
        assert os.path.isdir(f"{folder}/{name}"), f"localedef could not build {name}"
    # The names that state the sets, installed, so that Python decodes its arguments in them.
    os.symlink("japanese-sjis", f"{folder}/ja_JP.SJIS")
    os.symlink("japanese-euc", f"{folder}/ja_JP.eucJP")
    yield folder
    shutil.rmtree(folder)


@pytest.mark.parametrize("locale", ["japanese-sjis", "japanese-euc", "ja_JP.SJIS", "ja_JP.eucJP"])
@pytest.mark.parametrize("words", WORDS, ids=ids)
def test_the_module_in_an_installed_locale(installed_locales, locale, words):
    variables = {"LC_ALL": locale, "LOCPATH": installed_locales}
    assert module(words, **variables) == native(words, **variables)


def ends_of(command, stdout, **options):
    done = subprocess.run(command, stdout=stdout, stderr=subprocess.PIPE, env=environment(LC_ALL="C.UTF-8"), **options)
    return done.returncode, done.stderr


COMMANDS = {"program": [PROGRAM], "module": [VENV_PYTHON, "-m", "vessarin"]}
WORDS_OF_A_PAGE = ["/t1990,5,3", "/sKATOH,JUNPEI", "/d3,20"]


def test_a_reader_that_went_away_ends_the_module_by_sigpipe():
    ends = {}
    for name, command in COMMANDS.items():
        reading, writing = os.pipe()
        os.close(reading)
        try:
            ends[name] = ends_of(command + WORDS_OF_A_PAGE, writing)
        finally:
            os.close(writing)
    assert ends["module"] == ends["program"]
    assert ends["program"][0] == -13


def test_a_full_disk_and_a_closed_output_end_with_status_2_as_the_program():
    for target in ("/dev/full", None):
        ends = {}
        for name, command in COMMANDS.items():
            if target is None:
                ends[name] = ends_of(command + WORDS_OF_A_PAGE, subprocess.DEVNULL, pass_fds=(),
                                     preexec_fn=lambda: os.close(1))
            else:
                with open(target, "wb") as stdout:
                    ends[name] = ends_of(command + WORDS_OF_A_PAGE, stdout)
        assert ends["module"] == ends["program"], target
        assert ends["program"][0] == 2


@pytest.mark.parametrize("before", [b"", b"x" * 700])
def test_a_file_size_limit_leaves_the_file_as_it_was(before):
    limit = 1000

    def limited():
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

    ends = {}
    files = {}
    for name, command in COMMANDS.items():
        with tempfile.NamedTemporaryFile() as file:
            file.write(before)
            file.flush()
            with open(file.name, "ab") as stdout:
                ends[name] = ends_of(command + WORDS_OF_A_PAGE, stdout, preexec_fn=limited)
            with open(file.name, "rb") as written:
                files[name] = written.read()
    assert ends["module"] == ends["program"]
    assert files["module"] == files["program"] == before
    assert ends["program"] == (2, b"vessarin: File too large\n")
