#!/usr/bin/env python3
"""Brings the keys of a shipped INI file into the program folder's copy without touching the
values written there at run time (the language chosen, a user's own server, ...).

usage: merge_ini.py SHIPPED INSTALLED

Keys and sections the installed copy lacks are added (a key at the end of its section); every
line already there is kept byte for byte. Names compare case-insensitively, as the program reads
them."""
import sys


def parse(lines):
    """Yields (section, key) for each key line; section and key lowercased."""
    section = ""
    for line in lines:
        text = line.strip()
        if text.startswith(b"[") and b"]" in text:
            section = text[1:text.index(b"]")].strip().lower()
        elif text and not text.startswith(b";") and b"=" in text:
            yield section, text.split(b"=", 1)[0].strip().lower(), line


def main(shipped_path, installed_path):
    with open(shipped_path, "rb") as f:
        shipped = f.read().splitlines()
    with open(installed_path, "rb") as f:
        data = f.read()
    eol = b"\r\n" if b"\r\n" in data else b"\n"
    lines = data.splitlines()
    present = {(s, k) for s, k, _ in parse(lines)}
    missing = [(s, line) for s, k, line in parse(shipped) if (s, k) not in present]
    if not missing:
        return 0
    # Where each section of the installed copy ends (after its last non-blank line).
    ends, section = {}, ""
    for i, line in enumerate(lines):
        text = line.strip()
        if text.startswith(b"[") and b"]" in text:
            section = text[1:text.index(b"]")].strip().lower()
            ends.setdefault(section, i + 1)
        if text:
            ends[section] = i + 1
    shipped_names = {}
    for line in shipped:
        text = line.strip()
        if text.startswith(b"[") and b"]" in text:
            name = text[1:text.index(b"]")].strip()
            shipped_names.setdefault(name.lower(), name)
    inserts, appended = {}, []
    for s, line in missing:
        if s == "" and s not in ends:
            inserts.setdefault(0, []).append(line.strip())
        elif s in ends:
            inserts.setdefault(ends[s], []).append(line.strip())
        else:
            if not appended or appended[-1][0] != s:
                appended.append((s, []))
            appended[-1][1].append(line.strip())
    out = []
    for i, line in enumerate(lines):
        out.extend(inserts.get(i, []))
        out.append(line)
    out.extend(inserts.get(len(lines), []))
    for s, keys in appended:
        if out and out[-1].strip():
            out.append(b"")
        out.append(b"[" + shipped_names.get(s, s) + b"]")
        out.extend(keys)
    with open(installed_path, "wb") as f:
        f.write(eol.join(out) + eol)
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.stderr.write(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2]))
