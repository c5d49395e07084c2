"""unit_filter_exec.py UNIT COMMAND...

Runs COMMAND under the system-call filter that the systemd service UNIT
declares, as systemd would load it, for a machine where no systemd starts
the unit: the allow list of the unit's first SystemCallFilter= line, less
the groups of its "~" lines, every other call failing with the errno of
SystemCallErrorNumber=, calls of another architecture refused
(SystemCallArchitectures=native), and, for RestrictNamespaces=yes,
unshare(2), setns(2) and clone(2) with a namespace flag refused, and
clone3(2), whose flags a filter cannot read, failing with ENOSYS.

The groups are resolved by systemd's own list (systemd-analyze
syscall-filter), the filter built and loaded by libseccomp; calls this
architecture does not have are passed over, as systemd does.
"""
import errno
import os
import subprocess
import sys

import seccomp

CLONE_NEW_FLAGS = {
    "CLONE_NEWNS": 0x00020000,
    "CLONE_NEWCGROUP": 0x02000000,
    "CLONE_NEWUTS": 0x04000000,
    "CLONE_NEWIPC": 0x08000000,
    "CLONE_NEWUSER": 0x10000000,
    "CLONE_NEWPID": 0x20000000,
    "CLONE_NEWNET": 0x40000000,
    "CLONE_NEWTIME": 0x00000080,
}


def unit_values(path):
    """Each key of the [Service] section with its values, in order."""
    values = {}
    section = None
    with open(path, encoding="utf-8") as unit:
        for line in unit:
            line = line.strip()
            if line.startswith("["):
                section = line
            elif section == "[Service]" and "=" in line and not line.startswith("#"):
                key, _, value = line.partition("=")
                values.setdefault(key, []).append(value)
    return values


def expand(name, seen=None):
    """The calls a name stands for: a group through systemd's list, recursively."""
    if not name.startswith("@"):
        return {name}
    seen = set() if seen is None else seen
    if name in seen:
        return set()
    seen.add(name)
    listing = subprocess.run(["systemd-analyze", "syscall-filter", "--no-pager", name],
                             check=True, capture_output=True, text=True).stdout
    calls = set()
    for line in listing.splitlines()[1:]:
        entry = line.strip()
        if entry and not entry.startswith("#"):
            calls |= expand(entry, seen)
    return calls


def allowed_calls(filters):
    allowed = None
    for line in filters:
        deny = line.startswith("~")
        names = set().union(*(expand(name) for name in line.lstrip("~").split()))
        if allowed is None:
            if deny:
                sys.exit("unit_filter_exec: a deny list first is not handled here")
            allowed = names
        elif deny:
            allowed -= names
        else:
            allowed |= names
    return allowed


def main(arguments):
    if len(arguments) < 2:
        sys.exit(__doc__)
    unit, command = arguments[0], arguments[1:]
    values = unit_values(unit)
    filters = values.get("SystemCallFilter", [])
    if not filters:
        sys.exit(f"unit_filter_exec: {unit} has no SystemCallFilter=")
    error_name = values.get("SystemCallErrorNumber", ["EPERM"])[-1]
    refusal = seccomp.ERRNO(getattr(errno, error_name))
    restrict_namespaces = values.get("RestrictNamespaces", ["no"])[-1] == "yes"

    allowed = allowed_calls(filters)
    if restrict_namespaces:
        allowed -= {"unshare", "setns", "clone3"}
    # Calls not named fail with the unit's errno; calls of another
    # architecture than the one filtered for are refused outright.
    program_filter = seccomp.SyscallFilter(defaction=refusal)
    program_filter.set_attr(seccomp.Attr.ACT_BADARCH, seccomp.KILL_PROCESS)
    for call in sorted(allowed):
        try:
            if call == "clone" and restrict_namespaces:
                continue
            program_filter.add_rule(seccomp.ALLOW, call)
        except (RuntimeError, ValueError, OSError):
            pass  # not a call of this architecture
    if restrict_namespaces:
        # As systemd does: glibc then falls back to clone(2), which it can filter.
        program_filter.add_rule(seccomp.ERRNO(errno.ENOSYS), "clone3")
    if restrict_namespaces and "clone" in allowed:
        # clone(2) is allowed only with none of the namespace flags.
        mask = sum(CLONE_NEW_FLAGS.values())
        program_filter.add_rule(seccomp.ALLOW, "clone", seccomp.Arg(0, seccomp.MASKED_EQ, mask, 0))
    program_filter.load()
    os.execvp(command[0], command)


if __name__ == "__main__":
    main(sys.argv[1:])
