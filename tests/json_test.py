"""Runs the built program with --json as a script would, validates every document against
schema/readings.schema.json, and checks that its numbers and texts are the page's: the page
laid out again from the document alone must equal what the same words print without
--json. Needs Debian's python3-jsonschema (run it with /usr/bin/python3) and jq."""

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


def page_of(document):
    """Lays the page out from the document alone, as the program prints it."""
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
        if set(document) - {"page"} != requested(words):
            raise ValueError(f"readings {sorted(document)} for words {words}")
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

print(f"json: {passed} passed, {failed} failed")
sys.exit(1 if failed else 0)
