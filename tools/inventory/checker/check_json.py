"""check_json.py SCHEMA DOCUMENT [EXPECTATIONS]

Exits 0 when DOCUMENT is one strict JSON value (UTF-8, no duplicate keys,
no NaN or Infinity, no unpaired surrogates) that validates against the JSON
Schema SCHEMA and meets every expectation. Each line of EXPECTATIONS is one of
  PATH            the value exists
  !PATH           it does not
  PATH=TEXT       its scalar form is TEXT (a string's text, a number as
                  written); TEXT may use \\t, \\n, \\\\ and \\xHH
  PATH:KIND       it is null, boolean, number, string, array or object
  PATH#=PATH2     the array at PATH has as many items as the number at PATH2
PATH is dotted keys and indices ("adapters.0.type"); blank lines and lines
starting with '#' are skipped.
"""
import json
import re
import sys

import jsonschema


class Number(str):
    """A number kept as the text it was written as."""


def reject_constant(name):
    raise ValueError(f"{name} is not JSON")


def unique_keys(pairs):
    keys = [key for key, _ in pairs]
    duplicates = sorted({key for key in keys if keys.count(key) > 1})
    if duplicates:
        raise ValueError(f"duplicate keys {duplicates}")
    return dict(pairs)


def check_surrogates(value, path="document"):
    if isinstance(value, str) and re.search("[\ud800-\udfff]", value):
        raise ValueError(f"{path} holds an unpaired surrogate")
    if isinstance(value, dict):
        for key, item in value.items():
            check_surrogates(key, path)
            check_surrogates(item, f"{path}.{key}")
    if isinstance(value, list):
        for index, item in enumerate(value):
            check_surrogates(item, f"{path}.{index}")


def load_strict(raw):
    text = raw.decode("utf-8")  # strict: ill-formed UTF-8 is an error
    document = json.loads(text, object_pairs_hook=unique_keys, parse_constant=reject_constant,
                          parse_int=Number, parse_float=Number)
    check_surrogates(document)
    return document


def plain(value):
    """The document with numbers as Python numbers, for the schema."""
    if isinstance(value, Number):
        return float(value) if re.search("[.eE]", value) else int(value)
    if isinstance(value, dict):
        return {key: plain(item) for key, item in value.items()}
    if isinstance(value, list):
        return [plain(item) for item in value]
    return value


MISSING = object()


def find(document, path):
    value = document
    for part in path.split("."):
        if isinstance(value, dict) and part in value:
            value = value[part]
        elif isinstance(value, list) and part.isdigit() and int(part) < len(value):
            value = value[int(part)]
        else:
            return MISSING
    return value


def kind(value):
    if value is None:
        return "null"
    if isinstance(value, bool):
        return "boolean"
    if isinstance(value, Number):
        return "number"
    if isinstance(value, str):
        return "string"
    return "array" if isinstance(value, list) else "object"


def scalar(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    if value is None:
        return "null"
    return value if isinstance(value, str) else f"[{kind(value)}]"


def unescape_one(match):
    escape = match.group(1)
    if escape.startswith("x") and len(escape) == 3:
        return chr(int(escape[1:], 16))
    return {"t": "\t", "n": "\n"}.get(escape, escape)


def unescaped(text):
    return re.sub(r"\\(x[0-9A-Fa-f]{2}|.)", unescape_one, text)


def problem(document, line):
    if line.startswith("!"):
        return "" if find(document, line[1:]) is MISSING else "present"
    if "#=" in line:
        array_path, number_path = line.split("#=", 1)
        array, number = find(document, array_path), find(document, number_path)
        if not isinstance(array, list) or not isinstance(number, Number):
            return "no such array and number"
        return "" if str(len(array)) == number else f"{len(array)} items, count {number}"
    if "=" in line:
        path, expected = line.split("=", 1)
        value = find(document, path)
        if value is MISSING:
            return "absent"
        return "" if scalar(value) == unescaped(expected) else f"found {scalar(value)!r}"
    if ":" in line:
        path, expected = line.rsplit(":", 1)
        value = find(document, path)
        if value is MISSING:
            return "absent"
        return "" if kind(value) == expected else f"found {kind(value)}"
    return "" if find(document, line) is not MISSING else "absent"


def main(arguments):
    if len(arguments) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    with open(arguments[0], encoding="utf-8") as schema_file:
        schema = json.load(schema_file)
    with open(arguments[1], "rb") as document_file:
        raw = document_file.read()
    try:
        document = load_strict(raw)
    except ValueError as error:  # JSON and UTF-8 decoding errors are ValueErrors too
        print(f"check_json: {arguments[1]}: {error}", file=sys.stderr)
        return 1
    validator = jsonschema.Draft202012Validator(schema, format_checker=jsonschema.FormatChecker())
    failures = [f"check_json: schema: {'.'.join(map(str, e.absolute_path)) or 'document'}: {e.message}"
                for e in validator.iter_errors(plain(document))]
    if len(arguments) == 3:
        with open(arguments[2], encoding="utf-8") as expectations:
            for line in expectations:
                line = line.rstrip("\r\n")
                if line and not line.startswith("#"):
                    found = problem(document, line)
                    if found:
                        failures.append(f"check_json: expected {line}: {found}")
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
