"""Writes the record's TypedDicts in vessarin/__init__.pyi from schema/readings.schema.json,
where alone the record's shape is told outside C++, so that the Python types and the npm
package's vessarin.d.ts carry the schema's names (its objects' titles).

The types sit in the stub between the line `# records: made by ...` and the line
`# end of records`; the rest of the stub is written by hand. The mapping: an object with a
title is a TypedDict of that name, its required keys in a class of their own and the others
in a subclass with total=False; a const or an enum is a Literal; a type of string or null
is Optional[str]; an array is a list.

  make_stubs.py            write the types into the stub anew
  make_stubs.py --check    exit 1, naming the stub and the command that writes it, when the
                           types there are not what this would write
"""

import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
SCHEMA = os.path.join(ROOT, "schema", "readings.schema.json")
STUB = os.path.join(HERE, "vessarin", "__init__.pyi")
COMMAND = "python3 src/platform/python/make_stubs.py"
BLOCK = re.compile(r"^(# records: made by [^\n]*\n)(.*?)^(# end of records)$", re.M | re.S)
SCALARS = {"integer": "int", "string": "str", "boolean": "bool", "number": "float", "null": "None"}


def literal(values):
    return "Literal[" + ", ".join(json.dumps(value, ensure_ascii=False) for value in values) + "]"


class Writer:
    def __init__(self, schema):
        self.schema = schema
        self.classes = []  # (name, node), in the order they are first met
        self.aliases = []  # (name, text)
        self.named = set()

    def type_of(self, node):
        reference = node.get("$ref")
        if reference is not None:
            target = self.schema["$defs"][reference.removeprefix("#/$defs/")]
            if "title" in target and "properties" not in target:
                # A named scalar shape (MasterNumber) is an alias of its own.
                if target["title"] not in self.named:
                    self.named.add(target["title"])
                    self.aliases.append((target["title"], self.type_of({k: v for k, v in target.items() if k != "title"})))
                return target["title"]
            return self.type_of(target)
        if "const" in node:
            return literal([node["const"]])
        if "enum" in node:
            return literal(node["enum"])
        kind = node.get("type")
        if kind == "object":
            name = node["title"]
            if name not in self.named:
                self.named.add(name)
                self.classes.append((name, node))
            return name
        if kind == "array":
            return f"list[{self.type_of(node['items'])}]"
        if isinstance(kind, list):
            others = [SCALARS[k] for k in kind if k != "null"]
            inner = others[0] if len(others) == 1 else "Union[" + ", ".join(others) + "]"
            return f"Optional[{inner}]" if "null" in kind else inner
        return SCALARS[kind]

    def write(self):
        self.type_of(self.schema)
        out = []
        at = 0
        while at < len(self.classes):
            name, node = self.classes[at]
            at += 1
            out.extend(self.write_class(name, node))
        aliases = [f"{name} = {text}\n" for name, text in self.aliases]
        return "".join(aliases) + ("\n" if aliases else "") + "\n".join(out)

    def write_class(self, name, node):
        required = [key for key in node["properties"] if key in node.get("required", [])]
        optional = [key for key in node["properties"] if key not in required]
        description = node.get("description")
        lines = []

        def keys(names):
            body = []
            for key in names:
                field = node["properties"][key]
                text = field.get("description")
                if text is None and "$ref" in field:
                    text = self.schema["$defs"][field["$ref"].removeprefix("#/$defs/")].get("description")
                if text:
                    body.append(f"    # {text}\n")
                body.append(f"    {key}: {self.type_of(field)}\n")
            return body

        if optional:
            base = f"_{name}Required"
            lines.append(f"class {base}(TypedDict):\n")
            lines.extend(keys(required) or ["    pass\n"])
            lines.append("\n")
            lines.append(f"class {name}({base}, total=False):\n")
            if description:
                lines.append(f'    """{description}"""\n')
            lines.extend(keys(optional))
        else:
            lines.append(f"class {name}(TypedDict):\n")
            if description:
                lines.append(f'    """{description}"""\n')
            lines.extend(keys(required))
        return ["".join(lines)]


def main():
    check = sys.argv[1:] == ["--check"]
    if sys.argv[1:] not in ([], ["--check"]):
        sys.exit(__doc__)
    with open(SCHEMA, encoding="utf-8") as f:
        schema = json.load(f)
    with open(STUB, encoding="utf-8") as f:
        stub = f.read()
    found = BLOCK.search(stub)
    if not found:
        sys.exit(f"{STUB}: no block between '# records: made by ...' and '# end of records'")
    types = Writer(schema).write()
    written = stub[: found.start(2)] + "\n" + types + "\n" + stub[found.end(2):]
    if written == stub:
        return
    if check:
        sys.exit(f"src/platform/python/vessarin/__init__.pyi: the record's types are stale; run {COMMAND}")
    with open(STUB, "w", encoding="utf-8") as f:
        f.write(written)


if __name__ == "__main__":
    main()
