"""`python -m vessarin WORDS...`: the terminal program. The extension composes the page and
writes it to standard output in the locale's character set, or the usage text to standard
error, as the terminal program does, and its status ends the run."""

import os
import sys

from ._vessarin import _main


def _fields(path):
    """The zero-terminated fields of a file of /proc, or None where there is none."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return None
    return data.split(b"\0")[:-1] if data.endswith(b"\0") else data.split(b"\0")


def argument_words():
    """The words as the system gave them. Python decodes the arguments in the locale's
    character set with its own codecs, which are not the C library's (its shift_jis is not
    code page 932); on Linux the kernel's bytes are in /proc/self/cmdline, the module's
    words last, and are taken when the command line is Python's own."""
    words = sys.argv[1:]
    original = getattr(sys, "orig_argv", None)
    fields = _fields("/proc/self/cmdline")
    if (fields is not None and original is not None and len(fields) == len(original)
            and original[len(original) - len(words):] == words):
        return fields[len(fields) - len(words):] if words else []
    return [os.fsencode(word) for word in words]


def restore_locale_variables():
    """Python turns the C locale into C.UTF-8 by setting LC_CTYPE (PEP 538), which would
    change what the locale's variables name. The variable is given back the value it had
    when the process started, as /proc/self/environ keeps it."""
    fields = _fields("/proc/self/environ")
    if fields is None:
        return
    started = None
    for field in fields:
        if field.startswith(b"LC_CTYPE="):
            started = field[len(b"LC_CTYPE="):]
    if started is None:
        os.environb.pop(b"LC_CTYPE", None)
    elif os.environb.get(b"LC_CTYPE") != started:
        os.environb[b"LC_CTYPE"] = started


if __name__ == "__main__":
    restore_locale_variables()
    sys.exit(_main(argument_words()))
