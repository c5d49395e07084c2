"""check_sanitized.py PLAIN_JSON SANITIZED...

PLAIN_JSON is the inventory as --json prints it without --sanitize; each
SANITIZED file is the same inventory printed with --sanitize, in any format.
Exits 0 when no identifying value of PLAIN_JSON survives in any SANITIZED
file, in any letter case and in any of the forms --sanitize promises to mask:

  the computer name and each of its dot-separated labels, the user name, the
  host's IP address, each adapter's IP address and gateway, each drive's
  serial number, each hardware address written with ':', '-' or nothing
  between its bytes or in groups of four joined by '.', and the EUI-64
  interface identifier built from it, the address in an adapter name of the
  form enx... or wlx..., and the GUID of an adapter named by one, with and
  without its dashes; and every IPv4 and IPv6 address and every hardware
  address written with ':' or '-' that stands in any text, whoever's it is
  (but 0.0.0.0, which stands for none, and the subnet masks).

Addresses are read by Python's ipaddress module, not by the program's rules.

A JSON string made of hexadecimal digit pairs (the labels' GBK bytes) is read
as the bytes it stands for as well.
"""
import ipaddress
import json
import re
import sys

GUID = re.compile(r"^\{?([0-9A-Fa-f]{8}(?:-[0-9A-Fa-f]{4}){3}-[0-9A-Fa-f]{12})\}?$")
ADDRESS_NAME = re.compile(r"^(?:enx|wlx)([0-9A-Fa-f]{12})$")
HEXADECIMAL = re.compile(r"^(?:[0-9A-Fa-f]{2})+$")


IP_CANDIDATE = re.compile(r"[0-9A-Fa-f:.]*[:.][0-9A-Fa-f:.]*")
HARDWARE_ADDRESS = re.compile(r"\b[0-9A-Fa-f]{2}(?:([:-])[0-9A-Fa-f]{2})(?:\1[0-9A-Fa-f]{2}){4}\b")


def groupings(digits):
    pairs = [digits[at:at + 2] for at in range(0, len(digits), 2)]
    quads = [digits[at:at + 4] for at in range(0, len(digits), 4)]
    return {separator.join(pairs) for separator in (":", "-", "")} | {".".join(quads)}


def interface_identifier(digits):
    """The modified EUI-64 of RFC 4291 appendix A, as bytes in hexadecimal."""
    first = int(digits[:2], 16) ^ 0x02
    return f"{first:02x}{digits[2:6]}fffe{digits[6:]}"


def hardware_address_forms(address):
    digits = re.sub("[^0-9A-Fa-f]", "", address).lower()
    forms = {address} | groupings(digits)
    if len(digits) == 12:
        identifier = interface_identifier(digits)
        groups = [identifier[at:at + 4] for at in range(0, 16, 4)]
        forms |= groupings(identifier) | {":".join(groups), ":".join(group.lstrip("0") or "0" for group in groups)}
    return forms


def strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for item in value.values():
            yield from strings(item)
    elif isinstance(value, list):
        for item in value:
            yield from strings(item)


def addresses_in(text):
    """Every IP address and colon or dash hardware address in a text."""
    found = {match.group(0) for match in HARDWARE_ADDRESS.finditer(text)}
    for candidate in IP_CANDIDATE.findall(text):
        for piece in {candidate, candidate.strip(".:")}:
            try:
                found.add(str(ipaddress.ip_address(piece)))
                found.add(piece)
            except ValueError:
                pass
    return found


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
            guid = GUID.match(name).group(1)
            found |= {guid, guid.replace("-", "")}
    kept = {"0.0.0.0"} | {adapter["subnetMask"] for adapter in document["adapters"]}
    for text in strings(document):
        found |= addresses_in(text) - kept
    return {value.lower() for value in found if value}


def hexadecimal_strings(value):
    for text in strings(value):
        if HEXADECIMAL.match(text):
            yield bytes.fromhex(text).decode("latin-1")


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
