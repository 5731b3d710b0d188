"""Runs the built program with --json as a script would, validates every document against
schema/readings.schema.json, and checks that its numbers and texts are the page's: the page
laid out again from the document alone must equal what the same words print without
--json, and the steps of every number must be the folding that gives it. Needs Debian's
python3-jsonschema (run it with /usr/bin/python3) and jq."""

import json
import os
import random
import subprocess
import sys

import jsonschema

program = sys.argv[1]
root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
with open(os.path.join(root, "schema", "readings.schema.json"), encoding="utf-8") as f:
    schema = json.load(f)
jsonschema.Draft202012Validator.check_schema(schema)
validator = jsonschema.Draft202012Validator(schema)

passed = 0
failed = 0


def check(name, ok, detail=""):
    global passed, failed
    if ok:
        passed += 1
    else:
        failed += 1
        print(f"FAIL: {name} {detail}"[:2000])


def run(words, locale="C.UTF-8"):
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": locale}
    result = subprocess.run([program, *words], capture_output=True, env=env, check=False)
    return result.returncode, result.stdout, result.stderr


def no_duplicate_keys(pairs):
    keys = [key for key, _ in pairs]
    if len(keys) != len(set(keys)):
        raise ValueError(f"duplicate keys in {keys}")
    return dict(pairs)


def listed(entry, sentence):
    """The list's text as the page shows it, after checking that its items make it up."""
    text = entry["text"][:-1] if sentence else entry["text"]
    if "、".join(entry["items"]) != text:
        raise ValueError(f"items {entry['items']} do not make up {entry['text']}")
    return entry["text"]


# Every field of the record must be compared with what the program prints, so that a value
# the document drops or writes wrong, a 0 or an empty text among them, cannot pass: the paths
# that page_of and check_steps read, and the steps, which check_steps compares whole with
# the folding.
COMPARED_WHOLE = {"schema", "page", "birth.steps", "name.steps", "day.steps"}
compared = set()


class Read(dict):
    """A document's object that notes the path of every field read from it."""

    def __init__(self, value, path=""):
        super().__init__(value)
        self.path = path

    def __getitem__(self, key):
        path = f"{self.path}{key}"
        compared.add(path)
        value = super().__getitem__(key)
        return Read(value, f"{path}.") if isinstance(value, dict) else value


def schema_fields(node, path=""):
    """The paths of the fields that hold a value, with the schema's $defs followed."""
    if "$ref" in node:
        node = {**schema["$defs"][node["$ref"].removeprefix("#/$defs/")], **node}
    if "properties" not in node:
        yield path
        return
    for key, child in node["properties"].items():
        yield from schema_fields(child, f"{path}.{key}" if path else key)


def page_of(document):
    """Lays the page out from the document alone, as the program prints it."""
    document = Read(document)
    page = ""
    if "birth" in document:
        b = document["birth"]
        page += (f"《{b['year']:4d} 年{b['month']:3d} 月{b['day']:3d} 日生まれの人の運勢》\n"
                 f"誕生数：{b['number']:3d}　　〈 {b['title']} 〉\n"
                 f"長所：{listed(b['strengths'], False)}\n"
                 f"短所：{listed(b['weaknesses'], False)}\n"
                 f"　{b['birthday_text']}\n\n")
    if "name" in document:
        n = document["name"]
        page += (f"《 {n['surname']} {n['given_name']} さんの姓名数 》\n"
                 f" 　{n['surname_digits']} {n['given_name_digits']} …… 数値化\n"
                 f"姓数 {n['surname_number']:2d}　　名数 {n['given_name_number']:2d}　　姓名数 {n['number']:2d}\n"
                 f"子音数 {n['consonant_number']:3d}　　母音数 {n['vowel_number']:2d}\n"
                 f"最初の母音 {n['first_vowel'] or '['}　最初の子音 {n['first_consonant'] or chr(92)}\n"
                 f"　{n['text']}\n　{n['first_vowel_text']}\n　{n['first_consonant_text']}\n"
                 f"外的願望　{listed(n['outer_desire'], True)}\n"
                 f"内的願望　{listed(n['inner_desire'], True)}\n\n")
        if len(n["surname_digits"]) != len(n["surname"]) or len(n["given_name_digits"]) != len(n["given_name"]):
            raise ValueError("a name part and its digits differ in length")
    if "day" in document:
        d = document["day"]
        page += (f"《{d['birth_day']:3d} 日生まれの人の{d['target_day']:3d} 日の運勢》\n"
                 f"　日霊数：{d['number']:3d}\n{d['text']}\n\n")
    return page


def fold(terms, keep_master):
    """A fold as the document gives it, computed here on its own: the sum of the terms, then
    the last digit added to the number the other digits form until it ends."""
    n = sum(terms)
    values = [n]
    while n > 9 and not (keep_master and n in (11, 22)):
        n = n // 10 + n % 10
        values.append(n)
    return {"terms": list(terms), "values": values, "keep_master": keep_master}


VOWELS = "AEIOU"


def steps_of(key, reading):
    """The steps a reading's own fields call for, and the number field each fold must end at."""
    if key == "birth":
        y = reading["year"]
        year = fold([y] if y in (11, 22) else [y // 1000, y // 100 % 10, y // 10 % 10, y % 10], True)
        month, day = fold([reading["month"]], True), fold([reading["day"]], True)
        steps = {"year": year, "month": month, "day": day,
                 "number": fold([year["values"][-1], month["values"][-1], day["values"][-1]], True)}
        return steps, {"number": reading["number"]}
    if key == "name":
        letters = reading["surname"] + reading["given_name"]
        digits = [int(d) for d in reading["surname_digits"] + reading["given_name_digits"]]
        surname = fold([int(d) for d in reading["surname_digits"]], True)
        given = fold([int(d) for d in reading["given_name_digits"]], True)
        steps = {"surname": surname, "given_name": given,
                 "number": fold([surname["values"][-1], given["values"][-1]], True),
                 "consonant": fold([d for c, d in zip(letters, digits) if c not in VOWELS], True),
                 "vowel": fold([d for c, d in zip(letters, digits) if c in VOWELS], True)}
        return steps, {"surname": reading["surname_number"], "given_name": reading["given_name_number"],
                       "number": reading["number"], "consonant": reading["consonant_number"],
                       "vowel": reading["vowel_number"]}
    birth, target = fold([reading["birth_day"]], False), fold([reading["target_day"]], False)
    steps = {"birth_day": birth, "target_day": target,
             "number": fold([birth["values"][-1], target["values"][-1]], False)}
    return steps, {"number": reading["number"]}


def check_steps(document):
    document = Read(document)
    for key in ("birth", "name", "day"):
        if key not in document:
            continue
        want, numbers = steps_of(key, document[key])
        got = document[key]["steps"]
        if got != want:
            raise ValueError(f"{key} steps {got}, where folding gives {want}")
        for field, number in numbers.items():
            if got[field]["values"][-1] != number:
                raise ValueError(f"{key} steps {field} end at {got[field]['values'][-1]}, not {number}")


def requested(words):
    letters = {word[1].lower() for word in words if word != "--json" and len(word) > 1}
    return {key for key, letter in (("birth", "t"), ("name", "s"), ("day", "d")) if letter in letters}


def check_document(name, words):
    status, out, err = run(words)
    plain_status, page, _ = run([word for word in words if word != "--json"])
    if status != 0 or err or plain_status != 0:
        check(name, False, f"status {status}, stderr {err!r}")
        return
    try:
        text = out.decode("utf-8")
        if not text.endswith("}\n") or text.count("\n") != 1:
            raise ValueError("not one line ending in a newline")
        document = json.loads(text, object_pairs_hook=no_duplicate_keys)
        validator.validate(document)
        if set(document) - {"page", "schema"} != requested(words):
            raise ValueError(f"readings {sorted(document)} for words {words}")
        if document["schema"] != schema["$id"]:
            raise ValueError(f"it follows {document['schema']}, the schema is {schema['$id']}")
        check_steps(document)
        if document["page"].encode("utf-8") != page:
            raise ValueError("its page differs from the program's page")
        if page_of(document).encode("utf-8") != page:
            raise ValueError(f"the page laid out from it differs:\n{page_of(document)}")
    except (ValueError, jsonschema.ValidationError) as error:
        check(name, False, f"{words}: {error}")
        return
    check(name, True)


TABLE = [
    ["--json", "/t1990,5,3", "/sKATOH,JUNPEI", "/d3,20"],
    ["/d3,20", "/sKATOH,JUNPEI", "/t1990,5,3", "--json"],
    ["/t1990,5,3", "--json"],
    ["/sKATOH,", "--json", "/sJUNPEI"],
    ["--json", "/d3,20", "--json"],
    # Master numbers and the rows after 9: 2009 folds to 11, and the 29th has its own row.
    ["--json", "/t2009,2,29", "/t1975,11,11"],
    ["--json", "/t1948,2,2"],
    # A given name without a vowel or without a consonant, an empty name, masters in names.
    ["--json", "/sKATOH,BCD"],
    ["--json", "/sKATOH,AEIOU"],
    ["--json", "/s"],
    ["--json", "/s,"],
    ["--json", "/sABCDEFGHIJKLMNOPQRSTUVWXYZ.Y"],
    ["--json", "/sKK,VV"],
    # The longest parts the buffer takes.
    ["--json", "/s" + "F" * 50 + "," + "W" * 49, "/t32767,12,31", "/d31,32767"],
    ["--json", "/d1,0", "/d29,29"],
]
for index, words in enumerate(TABLE):
    check_document(f"table {index}", words)

# The steps of worked examples, written out: the birth date, the name and the day of the
# README, a year folding to each master number, a year kept whole, and the thousands term
# taken whole.
def steps(words, key):
    status, out, _ = run(["--json", *words])
    return json.loads(out)[key]["steps"] if status == 0 else None


def folds(keep_master, *pairs):
    return [{"terms": terms, "values": values, "keep_master": keep_master} for terms, values in pairs]


WORKED = [
    (["/t1990,5,3"], "birth", ("year", "month", "day", "number"),
     folds(True, ([1, 9, 9, 0], [19, 10, 1]), ([5], [5]), ([3], [3]), ([1, 5, 3], [9]))),
    (["/t2009,2,29"], "birth", ("year", "month", "day", "number"),
     folds(True, ([2, 0, 0, 9], [11]), ([2], [2]), ([29], [29, 11]), ([11, 2, 11], [24, 6]))),
    (["/t1984,11,22"], "birth", ("year", "month", "day", "number"),
     folds(True, ([1, 9, 8, 4], [22]), ([11], [11]), ([22], [22]), ([22, 11, 22], [55, 10, 1]))),
    (["/t22,1,1"], "birth", ("year",), folds(True, ([22], [22]))),
    (["/t29,1,1"], "birth", ("year",), folds(True, ([0, 0, 2, 9], [11]))),
    (["/t12345,1,1"], "birth", ("year",), folds(True, ([12, 3, 4, 5], [24, 6]))),
    (["/sKATOH,JUNPEI"], "name", ("surname", "given_name", "number", "consonant", "vowel"),
     folds(True, ([2, 1, 4, 7, 5], [19, 10, 1]), ([1, 6, 5, 8, 5, 1], [26, 8]), ([1, 8], [9]),
           ([2, 4, 5, 1, 5, 8], [25, 7]), ([1, 7, 6, 5, 1], [20, 2]))),
    (["/s,BCD"], "name", ("surname", "given_name", "number", "vowel"),
     folds(True, ([], [0]), ([2, 3, 4], [9]), ([0, 9], [9]), ([], [0]))),
    (["/d3,20"], "day", ("birth_day", "target_day", "number"),
     folds(False, ([3], [3]), ([20], [20, 2]), ([3, 2], [5]))),
    (["/d29,11"], "day", ("birth_day", "target_day", "number"),
     folds(False, ([29], [29, 11, 2]), ([11], [11, 2]), ([2, 2], [4]))),
]
for words, key, fields, want in WORKED:
    got = steps(words, key)
    check(f"the steps of {words}", got is not None and [got[field] for field in fields] == want,
          f"{got}")

# The folding's own worked values, each n with the values it passes through, with the
# master numbers kept and without: a surname whose letters add up to n shows the first
# (F is worth 8, and A to E, W and O give 1 to 7 for the rest), the target day of /d the
# second.
FOLDED = [
    (29, [29, 11], [29, 11, 2]), (38, [38, 11], [38, 11, 2]), (101, [101, 11], [101, 11, 2]),
    (110, [110, 11], [110, 11, 2]), (119, [119, 20, 2], [119, 20, 2]), (128, [128, 20, 2], [128, 20, 2]),
    (209, [209, 29, 11], [209, 29, 11, 2]), (499, None, [499, 58, 13, 4]),
    (1990, None, [1990, 199, 28, 10, 1]), (22, [22], [22, 4]), (0, [0], [0]),
]
REST = "ABCDEWO"
for n, with_masters, without in FOLDED:
    if with_masters is not None:
        surname = "F" * (n // 8) + (REST[n % 8 - 1] if n % 8 else "")
        got = steps([f"/s{surname},"], "name")
        check(f"the fold of {n} with master numbers", got is not None and got["surname"]["values"] == with_masters,
              f"{got and got['surname']}")
    got = steps([f"/d1,{n}"], "day")
    check(f"the fold of {n} without master numbers", got is not None and got["target_day"]["values"] == without,
          f"{got and got['target_day']}")

# The consonants of both parts of the longest name add up to 499: the most terms one fold
# takes, surname first.
got = steps(["/s" + "F" * 50 + "," + "F" * 12 + "C" + "A" * 36], "name")
check("the consonants of the longest name", got is not None and got["consonant"]["terms"] == [8] * 62 + [3]
      and got["consonant"]["values"] == [499, 58, 13, 4] and got["vowel"]["terms"] == [1] * 36,
      f"{got and got['consonant']}")

# The document names the schema it follows, whose id ends with the program's version.
_, version, _ = run(["--version"])
check("the schema's id ends with the version", schema["$id"] == "urn:vessarin:readings:" + version.decode().split()[-1],
      f"{schema['$id']} for {version!r}")

# Random accepted command lines: each reading in any order, repeated or not.
generator = random.Random(20261220)
for index in range(300):
    words = []
    for _ in range(generator.randint(1, 4)):
        kind = generator.choice("tsd")
        if kind == "t":
            words.append(f"/{generator.choice('tT')}{generator.randint(0, 32767)},"
                         f"{generator.randint(1, 12)},{generator.randint(1, 31)}")
        elif kind == "d":
            words.append(f"-{generator.choice('dD')}{generator.randint(1, 31)},{generator.randint(0, 32767)}")
        else:
            surname = "".join(generator.choice("ABCDEFGHIJKLMNOPQRSTUVWXYZaeiouy") for _ in range(generator.randint(0, 12)))
            given = "".join(generator.choice("ABCDEFGHIJKLMNOPQRSTUVWXYZaeiouy") for _ in range(generator.randint(0, 12)))
            words.append(f"/s{surname}{generator.choice(',.1-')}{given}")
    words.insert(generator.randint(0, len(words)), "--json")
    check_document(f"random {index}", words)

# The document is UTF-8 in every locale, byte for byte what C.UTF-8 gives; jq reads it.
words = ["--json", "/t1990,5,3", "/sKATOH,JUNPEI", "/d3,20"]
_, utf8, _ = run(words)
for locale in ("C", "POSIX", "ja_JP.SJIS", "ja_JP.eucJP", "ja_JP.UTF-8"):
    status, out, err = run(words, locale)
    check(f"the document in {locale}", status == 0 and out == utf8 and not err, f"status {status}")
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": locale}
    pipeline = subprocess.run(f'"{program}" --json /t1990,5,3 /sKATOH,JUNPEI /d3,20 | jq .birth.number',
                              shell=True, capture_output=True, env=env, check=False)
    check(f"jq .birth.number in {locale}", pipeline.stdout == b"9\n", repr(pipeline.stdout + pipeline.stderr))

# Rejected words get the usage text on standard error, in the locale's set, and no JSON;
# help words still decide first.
for words, status in ((["--json"], 1), (["--json", "/x"], 1), (["/t1990,13,1", "--json"], 1),
                      (["--json", "/d3,20", "x"], 1), (["--JSON", "/d3,20"], 1), (["--json=1", "/d3,20"], 1),
                      (["--json", "--help"], 0), (["--version", "--json", "/d3,20"], 0)):
    for locale in ("C.UTF-8", "ja_JP.SJIS"):
        plain = [word for word in words if word != "--json"] or []
        got = run(words, locale)
        want = run(plain, locale)
        check(f"{words} in {locale}", got[0] == status and got == want, f"{got[0]} {got[1][:60]!r} {got[2][:60]!r}")

uncompared = [field for field in schema_fields(schema)
              if field not in compared and not any(field.startswith(f"{whole}.") or field == whole for whole in COMPARED_WHOLE)]
check("every field of the record is compared with the program's page", not uncompared,
      f"{', '.join(uncompared)} of schema/readings.schema.json: neither page_of nor steps_of in tests/json_test.py "
      "reads it, so a wrong value there, even a 0, would pass; compare it with what the page shows, or with "
      "the steps (COMPARED_WHOLE)")

print(f"json: {passed} passed, {failed} failed")
sys.exit(1 if failed else 0)
