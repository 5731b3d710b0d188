"""Writes every copy of the --json record's shape, and of the program's version, from their one
home: the fields from schema/readings.schema.json, the version from project(VERSION) in
CMakeLists.txt.

What it writes:
  schema/readings.schema.json   its `$id` and the `const` of its `schema` field, which end with
                                the program's version;
  README.md, docs/*.md and src/platform/npm/README.md
                                each table between a line `<!-- fields: NAME, made by ... -->`
                                and the line `<!-- end of fields -->`; NAME picks what it holds:
                                  record   every field of the document, reading by reading,
                                           with its description;
                                  shapes   the fields of the shapes that several fields share
                                           (as {text, items});
  src/platform/npm/vessarin.d.ts
                                the declared version, and the record's types: everything after
                                the line that begins `// The record, as
                                schema/readings.schema.json describes it`, one type for each
                                object or shared shape of the schema with a `title`.

  make_field_tables.py            write them anew
  make_field_tables.py --check    exit 1, naming each file that is not what this would write
                                  and the command that writes it, when one is stale
"""

import glob
import json
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCHEMA = os.path.join(ROOT, "schema", "readings.schema.json")
CMAKE_LISTS = os.path.join(ROOT, "CMakeLists.txt")
TABLE_FILES = ["README.md", "docs/*.md", "src/platform/npm/README.md"]
TYPES = "src/platform/npm/vessarin.d.ts"
TYPES_MARK = "// The record, as schema/readings.schema.json describes it"
SCHEMA_ID = re.compile(r'"urn:vessarin:readings:[^"]*"')
VERSION_DECLARATION = re.compile(r'^export const version: "[^"]*";$', re.M)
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

def written(name, readme, schema):
    """The file's text with every table as the schema gives it, the names of those it
    changed, and how many tables it holds."""
    changed = []

    def table(match):
        kind = match.group(2)
        if kind not in TABLES:
            sys.exit(f"{name}: no table is called {kind!r} (known: {', '.join(TABLES)})")
        text = "\n".join(TABLES[kind](schema)) + "\n"
        if text != match.group(3):
            changed.append(kind)
        return match.group(1) + text + match.group(4)

    text, count = TABLE.subn(table, readme)
    return text, changed, count


def program_version():
    with open(CMAKE_LISTS, encoding="utf-8") as f:
        found = re.search(r"^project\(vessarin VERSION ([0-9.]+)", f.read(), re.M)
    if not found:
        sys.exit("CMakeLists.txt: no project(vessarin VERSION ...)")
    return found.group(1)


# The record's types in TypeScript. An object or a shared shape with a title is a type of
# that name; an enumeration without one that holds a titled one's values is written as that
# type and the values it adds (MasterNumber | 0).
def comment(text, indent):
    """A description as a JSDoc comment, its lines wrapped within 96 columns."""
    words = text.split()
    width = 96 - len(indent) - 3
    lines, line = [], ""
    for word in words:
        if line and len(line) + 1 + len(word) > width:
            lines.append(line)
            line = word
        else:
            line = f"{line} {word}" if line else word
    lines.append(line)
    if len(lines) == 1 and len(indent) + len(lines[0]) + 7 <= 96:
        return [f"{indent}/** {lines[0]} */"]
    return [f"{indent}/**"] + [f"{indent} * {line}" for line in lines] + [f"{indent} */"]


def literal(value):
    return json.dumps(value, ensure_ascii=False)


class Types:
    def __init__(self, schema):
        self.schema = schema
        self.named = []  # (title, node), in the order the record first names them
        self.titles = {}

    def name_of(self, node):
        title = node.get("title")
        if title is None:
            return None
        if title not in self.titles:
            self.titles[title] = node
            self.named.append((title, node))
        return title

    def enum_type(self, values):
        for name, node in self.schema.get("$defs", {}).items():
            known = node.get("enum")
            if node.get("title") and known and set(known) < set(values) and known != values:
                rest = [v for v in values if v not in known]
                return " | ".join([self.name_of(node)] + [literal(v) for v in rest])
        return " | ".join(literal(v) for v in values)

    def of(self, node):
        whole, _ = resolve(self.schema, node)
        if "$ref" in node:
            target = self.schema["$defs"][node["$ref"].removeprefix("#/$defs/")]
            if target.get("title"):
                return self.name_of(target)
        if "const" in whole:
            return literal(whole["const"])
        if "enum" in whole:
            return self.enum_type(whole["enum"])
        if "properties" in whole:
            title = self.name_of(whole)
            if title is None:
                sys.exit(f"{SCHEMA}: an object without a title has no name in {TYPES}")
            return title
        kinds = whole.get("type")
        kinds = kinds if isinstance(kinds, list) else [kinds]
        names = []
        for kind in kinds:
            if kind in ("integer", "number"):
                names.append("number")
            elif kind in ("string", "boolean", "null"):
                names.append(kind)
            elif kind == "array":
                item = self.of(whole["items"])
                names.append(f"{item}[]" if re.fullmatch(r"\w+", item) else f"Array<{item}>")
            else:
                sys.exit(f"{SCHEMA}: a value of type {kind!r} has no form in {TYPES}")
        return " | ".join(names)

    def declaration(self, title, node):
        lines = comment(node["description"], "") if node.get("description") else []
        if "properties" not in node:
            return lines + [f"export type {title} = {self.enum_type(node['enum']) if 'enum' in node else self.of(node)};"]
        required = set(node.get("required", []))
        lines.append(f"export interface {title} {{")
        for key, field in node["properties"].items():
            whole, _ = resolve(self.schema, field)
            text = field.get("description", whole.get("description"))
            if text:
                lines += comment(text, "  ")
            lines.append(f"  {key}{'' if key in required else '?'}: {self.of(field)};")
        lines.append("}")
        return lines

    def text(self):
        self.name_of(self.schema)
        out = []
        at = 0
        while at < len(self.named):
            title, node = self.named[at]
            out += [""] + self.declaration(title, node)
            at += 1
        return "\n".join(out) + "\n"


def typed(text, schema, version):
    """vessarin.d.ts with its version and its record's types as the schema gives them."""
    if TYPES_MARK not in text:
        sys.exit(f"{TYPES}: no line that begins {TYPES_MARK!r}")
    head = text[: text.index(TYPES_MARK)]
    head = VERSION_DECLARATION.sub(f'export const version: "{version}";', head)
    mark = (f"{TYPES_MARK}, and is written\n// from it by python3 tools/make_field_tables.py: "
            "edit the schema, not these lines. A reading\n// that was not asked for is absent.\n")
    return head + mark + Types(schema).text()


def identified(text, version):
    """The schema's text with its $id and the const of its schema field for this version."""
    return SCHEMA_ID.sub(f'"urn:vessarin:readings:{version}"', text)


def main():
    check = sys.argv[1:] == ["--check"]
    if sys.argv[1:] and not check:
        print(__doc__.strip())
        return 2
    version = program_version()
    stale = []
    with open(SCHEMA, encoding="utf-8") as f:
        schema_text = f.read()
    new_schema = identified(schema_text, version)
    if new_schema != schema_text:
        stale.append(("schema/readings.schema.json", new_schema, "its $id is not the version of project(VERSION)"))
    schema = json.loads(new_schema)

    tables = 0
    names = sorted({os.path.relpath(path, ROOT) for pattern in TABLE_FILES for path in glob.glob(os.path.join(ROOT, pattern))})
    for name in names:
        with open(os.path.join(ROOT, name), encoding="utf-8") as f:
            old = f.read()
        text, changed, count = written(name, old, schema)
        tables += count
        if changed:
            stale.append((name, text, f"the {', '.join(changed)} table is not what schema/readings.schema.json says"))
    if tables == 0:
        sys.exit(f"none of {', '.join(TABLE_FILES)} holds a <!-- fields: ... --> table")

    with open(os.path.join(ROOT, TYPES), encoding="utf-8") as f:
        old = f.read()
    text = typed(old, schema, version)
    if text != old:
        stale.append((TYPES, text, "the declared version or the record's types are not what the schema and project(VERSION) say"))

    for name, text, why in stale:
        if check:
            print(f"{name}: {why}; write it anew with: {COMMAND}")
        else:
            with open(os.path.join(ROOT, name), "w", encoding="utf-8") as f:
                f.write(text)
            print(f"{name}: written", file=sys.stderr)
    return 1 if check and stale else 0


if __name__ == "__main__":
    sys.exit(main())
