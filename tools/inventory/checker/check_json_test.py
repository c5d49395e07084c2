"""The checker decides whether the program's JSON is valid, so it must reject
what a sloppy writer produces, and judge expectations by the text written."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_json  # noqa: E402

SCHEMA = b'{"type": "object", "required": ["n"], "properties": {"n": {"type": "integer"}}}'


def run(document, expectations=None):
    with tempfile.TemporaryDirectory() as folder:
        paths = []
        for name, content in (("schema", SCHEMA), ("document", document), ("expectations", expectations)):
            if content is not None:
                path = os.path.join(folder, name)
                with open(path, "wb") as file:
                    file.write(content)
                paths.append(path)
        return check_json.main(paths)


class CheckJson(unittest.TestCase):
    def test_rejects_what_strict_json_does_not_allow(self):
        for document in (b'{"n": 1, "n": 2}', b'{"n": NaN}', b'{"n": 1, "s": "\xd2\xd4"}',
                         b'{"n": 1, "s": "\\ud800"}', b'{"n": 1} {}', b'{"n": 1,}'):
            with self.subTest(document=document):
                self.assertEqual(run(document), 1)

    def test_rejects_what_the_schema_does_not_allow(self):
        self.assertEqual(run(b'{"n": "1"}'), 1)
        self.assertEqual(run(b'{}'), 1)
        self.assertEqual(run(b'{"n": 1}'), 0)

    def test_expectations_compare_text_as_written(self):
        document = b'{"n": 10, "s": "a\\tb\\u0001", "z": null, "list": [1, 2], "count": 2}'
        self.assertEqual(run(document, b"n=10\ns=a\\tb\\x01\nz:null\nlist#=count\n!missing\n# note\n"), 0)
        for wrong in (b"n=10.0", b"s=a b", b"z=", b"missing", b"!n", b"list#=n", b"n:string"):
            with self.subTest(expectation=wrong):
                self.assertEqual(run(document, wrong + b"\n"), 1)


if __name__ == "__main__":
    unittest.main()
