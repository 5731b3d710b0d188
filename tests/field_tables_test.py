"""Checks tools/make_field_tables.py itself: the tables it writes from a small schema, byte for
byte, and the verdict it gives on samples of the files it writes (the npm package's README, its
types, the schema's id), each changed as a careless edit would change it. Usage:
field_tables_test.py SOURCE_DIR."""

import importlib.util
import json
import os
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
loader = importlib.util.spec_from_file_location("make_field_tables", os.path.join(ROOT, "tools", "make_field_tables.py"))
tables = importlib.util.module_from_spec(loader)
loader.loader.exec_module(tables)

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

NPM_README = "src/platform/npm/README.md"
TYPES = tables.TYPES


def text_of(name):
    with open(os.path.join(ROOT, name), encoding="utf-8") as f:
        return f.read()


def real_schema():
    return json.loads(text_of("schema/readings.schema.json"))


def replaced(name, old, new):
    text = text_of(name)
    if old not in text:
        sys.exit(f"FAIL: {name} no longer holds {old!r}: mend the sample in tests/field_tables_test.py")
    return text.replace(old, new, 1)


# The npm README, changed as a hand would change it, and the tables the check must find stale.
BIRTH_YEAR_ROW = "| `birth.year` | The year as typed (年). |\n"
README_CASES = [
    ("the README as it is", lambda: text_of(NPM_README), []),
    ("the birth date's rows named by their reading alone",
     lambda: replaced(NPM_README, BIRTH_YEAR_ROW + "| `birth.month` | The month as typed (月). |\n",
                      "| `birth` | The birth date. |\n"), ["record"]),
    ("a field that does not exist",
     lambda: replaced(NPM_README, BIRTH_YEAR_ROW, BIRTH_YEAR_ROW + "| `birth.era` | The era. |\n"), ["record"]),
    ("a field left out", lambda: replaced(NPM_README, BIRTH_YEAR_ROW, ""), ["record"]),
    ("a description reworded",
     lambda: replaced(NPM_README, BIRTH_YEAR_ROW, "| `birth.year` | The year. |\n"), ["record"]),
    ("a shape's field left out",
     lambda: "\n".join(line for line in text_of(NPM_README).splitlines() if not line.startswith("| `{text, items}` | `items`"))
     + "\n", ["shapes"]),
]

# The npm package's types, changed, and whether the check must find them stale.
TYPES_CASES = [
    ("the types as they are", lambda: text_of(TYPES), False),
    ("a field's type changed", lambda: replaced(TYPES, "  year: number;", "  year: string;"), True),
    ("a field made optional", lambda: replaced(TYPES, "  title: string;", "  title?: string;"), True),
    ("a stale version", lambda: replaced(TYPES, 'export const version: "', 'export const version: "0.'), True),
    ("a type left out", lambda: text_of(TYPES).split("export interface DayReading")[0], True),
]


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
    expect("a README whose tables are current", tables.written("x.md", current, SMALL_SCHEMA), (current, [], 2))
    expect("a README whose record table lacks a row", tables.written("x.md", stale, SMALL_SCHEMA), (current, ["record"], 2))
    try:
        tables.written("x.md", current.replace("fields: shapes", "fields: kinds"), SMALL_SCHEMA)
        expect("a table of an unknown name", "written", "refused")
    except SystemExit as refusal:
        expect("a table of an unknown name", "kinds" in str(refusal), True)

    schema = real_schema()
    for name, text, stale_tables in README_CASES:
        _, changed, _ = tables.written(NPM_README, text(), schema)
        expect(f"the check of {NPM_README}, {name}", changed, stale_tables)

    version = tables.program_version()
    for name, text, stale_types in TYPES_CASES:
        old = text()
        expect(f"the check of {TYPES}, {name}", tables.typed(old, schema, version) != old, stale_types)

    schema_text = text_of("schema/readings.schema.json")
    expect("the schema's id as it is", tables.identified(schema_text, version), schema_text)
    expect("the schema's id of another version",
           tables.identified(schema_text.replace(f"readings:{version}", "readings:0.99"), version), schema_text)

    print(f"field_tables: {checked - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
