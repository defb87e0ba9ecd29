#!/usr/bin/env python3
"""Fails when a product file includes a header of a folder above its own.

The folders form layers, listed from the ground up; a file may include headers of its own folder
and of earlier ones. Tests, test kits, benchmarks and tools are left out: they sit above what
they drive.
"""
import pathlib
import re
import sys

LAYERS = ["common", "platform", "utility", "uibase", "robotlink", "view3d", "motioneditor",
          "flowchart", "robotaction", "actionlib", "login", "app"]
RANK = {name: i for i, name in enumerate(LAYERS)}
SKIPPED_PARTS = {"tests", "testing", "bench", "tools", "fuzz"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".c"}


def main(root):
    root = pathlib.Path(root)
    bad = []
    for name in LAYERS:
        for path in sorted((root / name).rglob("*")):
            rel = path.relative_to(root)
            if path.suffix not in SUFFIXES or SKIPPED_PARTS & set(rel.parts):
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            for m in INCLUDE.finditer(text):
                top = m.group(1).split("/", 1)[0]
                if top in RANK and RANK[top] > RANK[name]:
                    line = text.count("\n", 0, m.start()) + 1
                    bad.append(f"{rel}:{line}: {name}/ includes {m.group(1)} ({top}/ is a later layer)")
    for b in bad:
        print(b)
    if bad:
        print(f"layer check: {len(bad)} include(s) climb; the order is {' < '.join(LAYERS)}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
