"""run and read against the terminal program, on a table of command lines and on random
ones."""

import random

import pytest

import vessarin
from support import read_agrees, run_agrees

LONGEST = 131071  # Linux takes a word of up to 128 KiB, its terminating NUL included.

# The whole-program table: readings, masters, help words, rejected words, hostile names,
# control bytes, invalid UTF-8 and oversized words.
COMMAND_LINES = [
    ["/t1990,5,3", "/sKATOH,JUNPEI", "/d3,20"],
    ["/d3,20", "/sKATOH,JUNPEI", "/t1990,5,3"],
    ["/t1990,5,3"], ["/sKATOH,JUNPEI"], ["/d3,20"], ["/t1990,9,1"], ["/t2002,7,29"], ["/t1990,2,31"],
    ["/t19a0,5,3"], ["/sITOH,KEN"], ["/sNAKAMURA,HIKARU"], ["/sAEIOU,EOU"], ["/sKATOH,RHYTHM"],
    ["/sKATOH,", "/sJUNPEI"], ["/sKATOH", "/sJUNPEI"], ["/skatoh.junpei"], ["/sA,B,C"], ["/sA,B,", "/sKATOH"],
    ["/s"], ["/s,"], ["-T1990,5,3"], ["-s", "-D1,0"], ["/t0,1,1"], ["/t32767,12,31"], ["/d31,0"], ["/d15,100"],
    ["/d1,32767"], ["/t1990,5,3,9"], ["/t1990,05,03x"], ["/s加藤,純平"], ["/sKATOH、JUNPEI"], ["/d3,20日"],
    ["/s👩‍💻,KEN"], ["--help"], ["/t1990,5,3", "-?"], ["/?"], ["x", "/?"], ["--version"],
    ["/d3,20", "--version", "-?"], ["x", "--version", "--help"], ["--json", "/?"], ["/x", "--json"], ["--json"],
    ["--HELP"], ["-h"], ["--help=1"], [], [""], ["/d3,20", ""], ["x"], ["/x"], ["/"], ["-"], ["/h"],
    ["/t1987,13,1"], ["/t1987,0,5"], ["/t1987,12,32"], ["/t1987,5"], ["/t1987"], ["/tabc"], ["/t,5,3"],
    ["/t 1990,5,3"], ["/d32,5"], ["/d0,5"], ["/d15"], ["/t32768,1,1"], ["/d15,32768"], ["/t１９９０,5,3"],
    ["/t1990,5,3", "x"], ["/d3,20", "/q"],
    # Names with quotes, backslashes and what a shell or a JSON document would take apart.
    ['/sO"BRIEN,KEN'], ["/sO'BRIEN,KEN"], ["/sKATOH\\,JUNPEI"], ['/s"},{"x":1,KEN'], ["/s$(rm),`x`"],
    ["/sKATOH,JUN PEI"], ["/s<script>,&amp;"],
    # Control bytes: a tab, a newline, an escape, a delete, in and around the words.
    ["/sKATOH\tJUNPEI"], ["/sKATOH,JUN\nPEI"], ["/t1990,5,3\n"], ["/s\x1b[31mKATOH,KEN"], ["/sKA\x7fTOH,KEN"],
    ["/d3,20\r"], ["\x01"],
    # Bytes that are not UTF-8, as bytes and as the str that os.fsdecode makes of them.
    [b"/sKATOH\xff,JUNPEI"], [b"/t1990,5,3\x80"], [b"/s\xe7\xb4,KEN"], [b"/s\xc0\xaf,KEN"], [b"\xed\xa0\x80"],
    ["/sKATOH\udcff,JUNPEI"], ["/d3,20\udc80"],
    ["/s" + "A" * 50], ["/s" + "A" * 51], ["/s" + "A" * 50 + "," + "B" * 49], ["/s" + "A" * 50 + "," + "B" * 50],
    ["/s" + "A" * (LONGEST - 2)], ["/s" + "," * (LONGEST - 2)], ["/t1990,5,3," + "9" * (LONGEST - 11)],
    ["/t" + "1" * (LONGEST - 6) + ",1,1"], ["/t" + "0" * (LONGEST - 12) + "1990,5,3"], ["/s" + "純" * 40000],
    ["/d3,20"] * 30000, ["/s"] * 30000, ["/d3,20"] * 29999 + ["x"],
]


def name_of(words):
    if len(words) > 4 or any(len(word) > 60 for word in words):
        return f"{len(words)} words of {sum(len(word) for word in words)} characters"
    return repr(words)


@pytest.mark.parametrize("words", COMMAND_LINES, ids=name_of)
def test_run_and_read_give_what_the_program_writes(words):
    assert run_agrees(words) is None
    assert read_agrees(words) is None


# Random command lines from the pieces the scanner looks at, with a fixed seed so that a
# failure can be repeated.
PIECES = ["/", "-", "--json", "t", "T", "s", "S", "d", "D", "x", ",", ",", ",", "0", "1", "2", "3", "5", "9", "12",
          "13", "31", "32", "1990", "32767", "32768", "KATOH", "junpei", "AEIOU", "RHYTHM", " ", ".", "?", "？", "１",
          "Ａ", "ー", "--help", "-?", "/?", "--version", "\t", '"', "\\", "\udcff"]


def random_lines(count, seed):
    chooser = random.Random(seed)
    for _ in range(count):
        words = []
        for _ in range(chooser.randrange(5)):
            word = "" if chooser.randrange(5) == 0 else chooser.choice(["/t", "/s", "/d", "-T", "-S", "-D", "/t", "/d"])
            word += "".join(chooser.choice(PIECES) for _ in range(chooser.randrange(8)))
            words.append(word)
        yield words


@pytest.mark.parametrize("part", range(4))
def test_run_and_read_on_random_command_lines(part):
    for words in random_lines(750, 20261220 + part):
        assert run_agrees(words) is None, words
        assert read_agrees(words) is None, words


# The refusals of read: the refused word's position and field, as the record counts them.
REFUSALS = [
    ([], None, None),
    (["/t1990,13,3"], 0, "month"),
    (["/d3,20", "/t1990,0,3"], 1, "month"),
    (["/t32768,5,3"], 0, "year"),
    (["/t1990,5,32"], 0, "day"),
    (["/d32,5"], 0, "birth_day"),
    (["/d3,32768"], 0, "target_day"),
    (["/s" + "A" * 51], 0, "surname"),
    (["/sKATOH," + "B" * 50], 0, "given_name"),
    (["/d3,20", "x"], 1, None),
    ([""], 0, None),
    (["/d3,20", "--help"], 1, None),
    (["/?", "--version"], 0, None),
]


@pytest.mark.parametrize("words, index, field", REFUSALS, ids=repr)
def test_read_refuses_with_the_word_and_field(words, index, field):
    with pytest.raises(vessarin.ReadingRefused) as refused:
        vessarin.read(words)
    assert (refused.value.index, refused.value.field) == (index, field)
    assert isinstance(refused.value, ValueError)
    assert str(refused.value) == vessarin.run([]).text


def test_run_takes_a_tuple_and_bytes_as_a_list_of_str():
    assert vessarin.run(("/d3,20", b"/t1990,5,3")) == vessarin.run(["/d3,20", "/t1990,5,3"])
    result = vessarin.run(["/d3,20"])
    assert result == (result.status, result.stream, result.text)
    assert result._fields == ("status", "stream", "text")
