"""The readings of vessarin, a numerology fortune teller with Japanese output, composed by
the same core as the terminal program, compiled into this package's extension module.

    run(words)   what the terminal program writes for these argument words, in UTF-8
    read(words)  the record that `vessarin --json WORDS` writes, as a dict
    version()    the program's version

`python -m vessarin WORDS...` is the terminal program itself.
"""

from collections import namedtuple as _namedtuple

from ._vessarin import _run

# The distribution's version, made from the program's when the package is built.
__version__ = "@PACKAGE_VERSION@"

__all__ = ["ReadingRefused", "Result", "read", "run", "version"]

# The character sets of _run: the Japanese sets are for `python -m vessarin`, whose page
# the extension writes itself.
_UTF8 = 0


class Result(_namedtuple("Result", ["status", "stream", "text"])):
    """What the terminal program does with one command line: the exit status (0 readings,
    help or version on standard output; 1 the usage text on standard error for a rejected
    command line; 2 a page that could not be composed, with one line naming the cause), the
    stream, "output" or "error", and the text as a UTF-8 console shows it."""

    __slots__ = ()


# The refused field as the extension counts it, by its name in the record.
_FIELDS = (None, "year", "month", "day", "birth_day", "target_day", "surname", "given_name")


class ReadingRefused(ValueError):
    """The words give no record. The message is the usage text, as the terminal program
    prints it; `index` is the refused word's position in the words, or None when no word is
    to blame (no words at all); `field` is the part of that word that was wrong ("year",
    "month", "day", "birth_day", "target_day", "surname", "given_name"), or None for the
    word as a whole. A help word, which asks for no reading, is refused too."""

    def __init__(self, message, index, field):
        super().__init__(message)
        self.index = index
        self.field = field

    def __reduce__(self):
        return (type(self), (self.args[0], self.index, self.field))


def _words(words, caller):
    """The words as the bytes a process would receive: a str in UTF-8, with the bytes that
    os.fsdecode kept as lone surrogates (surrogateescape) given back as they were."""
    if not isinstance(words, (list, tuple)):
        raise TypeError(f"{caller}: the words must be a list or tuple of str or bytes, not {type(words).__name__}")
    encoded = []
    for index, word in enumerate(words):
        if isinstance(word, str):
            try:
                word = word.encode("utf-8", "surrogateescape")
            except UnicodeEncodeError as error:
                raise ValueError(
                    f"{caller}: words[{index}] holds the lone surrogate U+{ord(word[error.start]):04X}, "
                    "which is no character and stands for no byte") from None
        elif not isinstance(word, bytes):
            raise TypeError(f"{caller}: words[{index}] is {type(word).__name__}, not str or bytes")
        if b"\0" in word:
            raise ValueError(f"{caller}: words[{index}] holds a NUL, which no argument word can")
        encoded.append(word)
    return encoded


def run(words):
    """What the terminal program does with these argument words (without the program's
    name), as a Result. Raises TypeError for words that are not a list or tuple of str or
    bytes, and ValueError for a word with a NUL or a lone surrogate that is no byte."""
    status, stream, text, _, _ = _run(_words(words, "run"), _UTF8)
    return Result(status, "error" if stream else "output", text.decode("utf-8"))


_loads = None


def read(words):
    """The record that `vessarin --json WORDS` writes for these words, as a dict. Raises
    ReadingRefused when they give no record, and TypeError and ValueError as run does."""
    global _loads
    encoded = _words(words, "read")
    encoded.append(b"--json")
    status, stream, text, index, field = _run(encoded, _UTF8)
    if status == 1:
        raise ReadingRefused(text.decode("utf-8"), None if index < 0 else index, _FIELDS[field])
    if status != 0:
        raise OSError(105, text.decode("utf-8").rstrip("\n"))
    if not text.startswith(b"{"):
        # A help word decided the run; alone with --json, each word shows whether it is one.
        usage = run([]).text
        for at, word in enumerate(encoded[:-1]):
            if _run([word, b"--json"], _UTF8)[2] == text:
                raise ReadingRefused(usage, at, None)
        raise ReadingRefused(usage, None, None)
    if _loads is None:
        from json import loads as _loads
    return _loads(text)


_version = None


def version():
    """The program's version, as `vessarin --version` prints it."""
    global _version
    if _version is None:
        _version = _run([b"--version"], _UTF8)[2].decode("ascii").split()[-1]
    return _version
