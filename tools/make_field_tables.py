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
        return 1 if changed else 0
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
