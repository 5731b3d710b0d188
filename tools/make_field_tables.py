"""Writes the README's tables of the --json record's fields from schema/readings.schema.json,
where alone the record's shape is told outside C++, so that a field added to the schema is in
the README too.

Each table sits in README.md between a line `<!-- fields: NAME, made by ... -->` and the
line `<!-- end of fields -->`; NAME picks what the table holds:
  record   every field of the document, reading by reading, with its description;
  shapes   the fields of the shapes that several fields share (as {text, items}).

  make_field_tables.py            write the tables into README.md anew
  make_field_tables.py --check    exit 1, naming each table that is not what this would
                                  write and the command that writes it, when one is stale

The npm package's README tells the record in its own words, by hand; --check also fails,
naming the field, when its table of fields leaves out a field of the schema or names one
that the schema does not have.
"""

import json
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCHEMA = os.path.join(ROOT, "schema", "readings.schema.json")
README = os.path.join(ROOT, "README.md")
COMMAND = "python3 tools/make_field_tables.py"
TABLE = re.compile(r"^(<!-- fields: (\w+), made by [^\n]* -->\n)(.*?)^(<!-- end of fields -->)$", re.M | re.S)


def cell(text):
    """A description as the text of a table cell: a backslash and a bar are written as
    themselves, not read as Markdown."""
    return text.replace("\\", "\\\\").replace("|", "\\|")


def resolve(schema, node):
    """The node, with a $ref to one of the schema's $defs followed, and the def's name."""
    reference = node.get("$ref")
    if reference is None:
        return node, None
    name = reference.removeprefix("#/$defs/")
    return {**schema["$defs"][name], **{k: v for k, v in node.items() if k != "$ref"}}, name


def shape(node):
    """An object's field names as {a, b}, the way the README writes a shared shape."""
    return "{" + ", ".join(node["properties"]) + "}"


def record_rows(schema, properties, prefix=""):
    for key, node in properties.items():
        path = f"{prefix}{key}"
        whole, shared = resolve(schema, node)
        text = node.get("description", whole.get("description", ""))
        if shared is not None and "properties" in whole:
            # A shared shape is told once, in the shapes table, not at every field.
            text += f" As `{shape(whole)}`."
            yield path, text
        else:
            yield path, text
            if "properties" in whole:
                yield from record_rows(schema, whole["properties"], f"{path}.")


def value_fields(schema, properties, prefix=""):
    """The fields that hold a value or a shared shape, not fields of their own."""
    for key, node in properties.items():
        whole, shared = resolve(schema, node)
        if shared is None and "properties" in whole:
            yield from value_fields(schema, whole["properties"], f"{prefix}{key}.")
        else:
            yield f"{prefix}{key}"


def record_table(schema):
    lines = ["| field | what it holds (the page's label) |", "|---|---|"]
    lines += [f"| `{path}` | {cell(text)} |" for path, text in record_rows(schema, schema["properties"])]
    return lines


def shapes_table(schema):
    lines = ["| shape | field | what it holds |", "|---|---|---|"]
    for name, node in schema.get("$defs", {}).items():
        if "properties" not in node:
            continue
        for key, field in node["properties"].items():
            whole, _ = resolve(schema, field)
            lines.append(f"| `{shape(node)}` | `{key}` | {cell(field.get('description', whole.get('description', '')))} |")
    return lines


TABLES = {"record": record_table, "shapes": shapes_table}

# Tables written by hand that must name every field: the file, and the table's heading row.
# A name that begins with a point is read after the last full name's reading (`.month`).
HAND_TABLES = [("src/platform/npm/README.md", "| field | what it holds |")]


def named_fields(text, heading):
    """The field names in the first column of the table under the heading row."""
    lines = text.splitlines()
    if heading not in lines:
        return None
    names = set()
    for line in lines[lines.index(heading) + 2:]:
        if not line.startswith("|"):
            break
        last = None
        for name in re.findall(r"`([\w.]+)`", line.split("|")[1]):
            if name.startswith(".") and last is not None:
                name = last.rsplit(".", 1)[0] + name
            names.add(name)
            last = name
    return names


def table_problems(schema, file, text, heading):
    """What the hand-written table under the heading in a file's text leaves out of the
    schema's fields, or names that the schema lacks."""
    fields = set(value_fields(schema, schema["properties"]))
    named = named_fields(text, heading)
    if named is None:
        return [f"{file}: no table headed {heading!r}"]
    problems = []
    # A row may tell a group of fields under the group's name (`birth.steps`), though
    # not a whole reading under the reading's.
    groups = {name for name in named if name.count(".") >= 1}
    left_out = sorted(field for field in fields - named
                      if not any(field.startswith(f"{group}.") for group in groups))
    if left_out:
        problems.append(f"{file}: the table of the record's fields does not name "
                        f"{', '.join(left_out)}, which schema/readings.schema.json has")
    named -= {name for name in named if any(field.startswith(f"{name}.") for field in fields)}
    if named - fields:
        problems.append(f"{file}: the table of the record's fields names "
                        f"{', '.join(sorted(named - fields))}, which schema/readings.schema.json does not have")
    return problems


def hand_table_problems(schema):
    """What each hand-written table leaves out or names that the schema lacks."""
    problems = []
    for file, heading in HAND_TABLES:
        with open(os.path.join(ROOT, file), encoding="utf-8") as f:
            problems += table_problems(schema, file, f.read(), heading)
    return problems


def written(readme, schema):
    """The README with every table as the schema gives it, and the names of those it changed."""
    changed = []

    def table(match):
        name = match.group(2)
        if name not in TABLES:
            sys.exit(f"README.md: no table is called {name!r} (known: {', '.join(TABLES)})")
        text = "\n".join(TABLES[name](schema)) + "\n"
        if text != match.group(3):
            changed.append(name)
        return match.group(1) + text + match.group(4)

    text, count = TABLE.subn(table, readme)
    if count == 0:
        sys.exit("README.md holds no <!-- fields: ... --> table")
    return text, changed


def main():
    with open(SCHEMA, encoding="utf-8") as f:
        schema = json.load(f)
    with open(README, encoding="utf-8") as f:
        readme = f.read()
    text, changed = written(readme, schema)
    if sys.argv[1:] == ["--check"]:
        for name in changed:
            print(f"README.md: the {name} table is not what schema/readings.schema.json says; "
                  f"write it anew with: {COMMAND}")
        problems = hand_table_problems(schema)
        for problem in problems:
            print(f"{problem}; that table is written by hand")
        return 1 if changed or problems else 0
    if sys.argv[1:]:
        print(__doc__.strip())
        return 2
    if changed:
        with open(README, "w", encoding="utf-8") as f:
            f.write(text)
        print(f"README.md: wrote the {', '.join(changed)} table(s)", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
