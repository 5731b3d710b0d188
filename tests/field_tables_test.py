"""Checks tools/make_field_tables.py itself: the tables it writes from a small schema, byte for
byte, and the verdict that its check of a hand-written table gives on samples of the npm
package's README, each changed as a careless edit would change it. Usage:
field_tables_test.py SOURCE_DIR."""

import importlib.util
import json
import os
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
spec = importlib.util.spec_from_file_location("make_field_tables", os.path.join(ROOT, "tools", "make_field_tables.py"))
tables = importlib.util.module_from_spec(spec)
spec.loader.exec_module(tables)

# A schema with what the real one has: a field of the document, a reading with a field of
# its own and a shared shape, a group of fields inside a reading, and a description that
# holds a bar and a backslash.
SMALL_SCHEMA = {
    "properties": {
        "page": {"description": "The page."},
        "birth": {
            "properties": {
                "year": {"description": "The year | as typed \\ here."},
                "strengths": {"$ref": "#/$defs/list", "description": "Strengths."},
                "steps": {"properties": {"year": {"$ref": "#/$defs/fold"}}},
            },
        },
    },
    "$defs": {
        "list": {"properties": {"text": {"description": "The heading."}, "items": {"description": "The items."}}},
        "fold": {"description": "A fold.", "properties": {"terms": {"description": "The terms."}}},
    },
}

RECORD_TABLE = """| field | what it holds (the page's label) |
|---|---|
| `page` | The page. |
| `birth` |  |
| `birth.year` | The year \\| as typed \\\\ here. |
| `birth.strengths` | Strengths. As `{text, items}`. |
| `birth.steps` |  |
| `birth.steps.year` | A fold. As `{terms}`. |"""

SHAPES_TABLE = """| shape | field | what it holds |
|---|---|---|
| `{text, items}` | `text` | The heading. |
| `{text, items}` | `items` | The items. |
| `{terms}` | `terms` | The terms. |"""

README_WITH_TABLES = """# x

<!-- fields: record, made by python3 tools/make_field_tables.py -->
{record}
<!-- end of fields -->

<!-- fields: shapes, made by python3 tools/make_field_tables.py -->
{shapes}
<!-- end of fields -->
"""

HEADING = tables.HAND_TABLES[0][1]
NPM_README = tables.HAND_TABLES[0][0]


def npm_readme():
    with open(os.path.join(ROOT, NPM_README), encoding="utf-8") as f:
        return f.read()


def real_schema():
    with open(os.path.join(ROOT, "schema", "readings.schema.json"), encoding="utf-8") as f:
        return json.load(f)


def replaced(old, new):
    text = npm_readme()
    if old not in text:
        sys.exit(f"FAIL: {NPM_README} no longer holds {old!r}: mend the sample in tests/field_tables_test.py")
    return text.replace(old, new, 1)


# The npm README's table, changed, and the fields that the check must name as left out and
# as unknown to the schema: none and none for a table that tells the record.
BIRTH_DATE_ROW = "| `birth.year`, `.month`, `.day` |"
HAND_CASES = [
    ("the README as it is", lambda: npm_readme(), [], []),
    ("the birth date's row named by its reading alone",
     lambda: replaced(BIRTH_DATE_ROW, "| `birth` |"), ["birth.day", "birth.month", "birth.year"], []),
    ("a field that does not exist",
     lambda: replaced(BIRTH_DATE_ROW, "| `birth.year`, `.month`, `.day`, `.era` |"), [], ["birth.era"]),
    ("a field left out of a row",
     lambda: replaced(BIRTH_DATE_ROW, "| `birth.year`, `.month` |"), ["birth.day"], []),
    ("a row's names read after another reading's",
     lambda: replaced(BIRTH_DATE_ROW, "| `name.year`, `.month`, `.day` |"),
     ["birth.day", "birth.month", "birth.year"], ["name.day", "name.month", "name.year"]),
    ("a group of fields under the group's name",
     lambda: replaced("| `birth.steps.year`, `.month`, `.day`, `.number` |", "| `birth.steps` |"), [], []),
    ("a whole reading under the reading's name",
     lambda: "\n".join(line for line in npm_readme().splitlines() if not line.startswith("| `day."))
     + "\n| `day` | the day reading |\n",
     ["day.birth_day", "day.number", "day.steps.birth_day", "day.steps.number", "day.steps.target_day",
      "day.target_day", "day.text"], []),
]


def verdict(problems):
    """The fields that the problems name as left out, and as unknown to the schema."""
    left_out, unknown = [], []
    for problem in problems:
        names = problem.split(" name ", 1)[-1].split(" names ", 1)[-1].split(", which")[0].split(", ")
        (left_out if "does not name" in problem else unknown).extend(names)
    return sorted(left_out), sorted(unknown)


def main():
    failed = 0
    checked = 0

    def expect(name, got, want):
        nonlocal failed, checked
        checked += 1
        if got != want:
            print(f"FAIL: {name}: got {got!r}, expected {want!r}")
            failed += 1

    expect("the record table of the small schema", "\n".join(tables.record_table(SMALL_SCHEMA)), RECORD_TABLE)
    expect("the shapes table of the small schema", "\n".join(tables.shapes_table(SMALL_SCHEMA)), SHAPES_TABLE)
    current = README_WITH_TABLES.format(record=RECORD_TABLE, shapes=SHAPES_TABLE)
    stale = README_WITH_TABLES.format(record=RECORD_TABLE.replace("| `page` | The page. |\n", ""), shapes=SHAPES_TABLE)
    expect("a README whose tables are current", tables.written(current, SMALL_SCHEMA), (current, []))
    expect("a README whose record table lacks a row", tables.written(stale, SMALL_SCHEMA), (current, ["record"]))
    try:
        tables.written(current.replace("fields: shapes", "fields: kinds"), SMALL_SCHEMA)
        expect("a table of an unknown name", "written", "refused")
    except SystemExit as refusal:
        expect("a table of an unknown name", "kinds" in str(refusal), True)

    schema = real_schema()
    for name, text, left_out, unknown in HAND_CASES:
        problems = tables.table_problems(schema, NPM_README, text(), HEADING)
        expect(f"the check of {NPM_README}, {name}", verdict(problems), (sorted(left_out), sorted(unknown)))
    expect(f"the check of {NPM_README} without its table",
           tables.table_problems(schema, NPM_README, "# vessarin\n", HEADING), [f"{NPM_README}: no table headed {HEADING!r}"])

    print(f"field_tables: {checked - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
