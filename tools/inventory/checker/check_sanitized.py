"""check_sanitized.py PLAIN_JSON SANITIZED...

PLAIN_JSON is the inventory as --json prints it without --sanitize; each
SANITIZED file is the same inventory printed with --sanitize, in any format.
Exits 0 when no identifying value of PLAIN_JSON survives in any SANITIZED
file, in any letter case and in any of the forms --sanitize promises to mask:

  the computer name and each of its dot-separated labels, the user name, the
  host's IP address, each adapter's IP address and gateway, each drive's
  serial number, each hardware address written with ':', '-' or nothing
  between its bytes, the address in an adapter name of the form enx... or
  wlx..., and the GUID of an adapter named by one.

A JSON string made of hexadecimal digit pairs (the labels' GBK bytes) is read
as the bytes it stands for as well.
"""
import json
import re
import sys

GUID = re.compile(r"^\{?([0-9A-Fa-f]{8}(?:-[0-9A-Fa-f]{4}){3}-[0-9A-Fa-f]{12})\}?$")
ADDRESS_NAME = re.compile(r"^(?:enx|wlx)([0-9A-Fa-f]{12})$")
HEXADECIMAL = re.compile(r"^(?:[0-9A-Fa-f]{2})+$")


def hardware_address_forms(address):
    digits = re.sub("[^0-9A-Fa-f]", "", address)
    pairs = [digits[at:at + 2] for at in range(0, len(digits), 2)]
    return {address} | {separator.join(pairs) for separator in (":", "-", "")}


def identifiers(document):
    found = set()
    host = document.get("computerName")
    if host:
        found |= {host} | set(host.split("."))
    for key in ("userName", "ipAddress"):
        found.add(document.get(key))
    for disk in document["disks"]:
        found.add(disk["serial"])
    for adapter in document["adapters"]:
        found |= {adapter["ipAddress"], adapter["gateway"]}
        if adapter["hardwareAddress"]:
            found |= hardware_address_forms(adapter["hardwareAddress"])
        name = adapter["name"] or ""
        if ADDRESS_NAME.match(name):
            found |= hardware_address_forms(ADDRESS_NAME.match(name).group(1))
        if GUID.match(name):
            found.add(GUID.match(name).group(1))
    return {value.lower() for value in found if value}


def hexadecimal_strings(value):
    if isinstance(value, str) and HEXADECIMAL.match(value):
        yield bytes.fromhex(value).decode("latin-1")
    elif isinstance(value, dict):
        for item in value.values():
            yield from hexadecimal_strings(item)
    elif isinstance(value, list):
        for item in value:
            yield from hexadecimal_strings(item)


def searchable(path):
    with open(path, "rb") as output:
        text = output.read().decode("utf-8", errors="replace")
    try:
        text += "\n" + "\n".join(hexadecimal_strings(json.loads(text)))
    except ValueError:
        pass  # not JSON
    return text.lower()


def main(arguments):
    if len(arguments) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    with open(arguments[0], encoding="utf-8") as plain:
        secrets = identifiers(json.load(plain))
    failures = []
    for path in arguments[1:]:
        text = searchable(path)
        failures += [f"check_sanitized: {path} holds {secret!r}" for secret in sorted(secrets) if secret in text]
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
