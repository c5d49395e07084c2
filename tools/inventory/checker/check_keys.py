"""check_keys.py KEYS SCHEMA DOCUMENT

The JSON layout's keys, pinned. KEYS lists one key path a line ("library.file",
"adapters[].typeName"; "[]" stands for every item of an array); blank lines
and lines starting with '#' are skipped. Exits 0 when
  - DOCUMENT has exactly these keys, no more and no fewer, and
  - SCHEMA describes exactly these keys, and
  - DOCUMENT with a key added to every object still validates against SCHEMA,
    as the schema promises readers for later output of the same version.
"""
import json
import sys

import jsonschema

ADDED_KEY = "keyOfALaterVersion"


def document_keys(value, path=""):
    keys = set()
    if isinstance(value, dict):
        for key, item in value.items():
            keys.add(path + key)
            keys |= document_keys(item, path + key + ".")
    elif isinstance(value, list):
        for item in value:
            keys |= document_keys(item, path[:-1] + "[].")
    return keys


def schema_keys(schema, path=""):
    keys = set()
    for key, item in schema.get("properties", {}).items():
        keys.add(path + key)
        keys |= schema_keys(item, path + key + ".")
    if "items" in schema:
        keys |= schema_keys(schema["items"], path[:-1] + "[].")
    return keys


def with_added_keys(value):
    if isinstance(value, dict):
        grown = {key: with_added_keys(item) for key, item in value.items()}
        grown[ADDED_KEY] = {"any": ["value"]}
        return grown
    if isinstance(value, list):
        return [with_added_keys(item) for item in value]
    return value


def differences(what, found, pinned):
    return [f"check_keys: {what} lacks {key}" for key in sorted(pinned - found)] + \
           [f"check_keys: {what} has {key}, which is not pinned" for key in sorted(found - pinned)]


def main(arguments):
    if len(arguments) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    with open(arguments[0], encoding="utf-8") as keys_file:
        pinned = {line.strip() for line in keys_file if line.strip() and not line.startswith("#")}
    with open(arguments[1], encoding="utf-8") as schema_file:
        schema = json.load(schema_file)
    with open(arguments[2], encoding="utf-8") as document_file:
        document = json.load(document_file)
    failures = differences("the output", document_keys(document), pinned)
    failures += differences("the schema", schema_keys(schema), pinned)
    validator = jsonschema.Draft202012Validator(schema)
    failures += [f"check_keys: with added keys: {'.'.join(map(str, e.absolute_path)) or 'document'}: {e.message}"
                 for e in validator.iter_errors(with_added_keys(document))]
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
