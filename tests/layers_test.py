#!/usr/bin/env python3
"""Every project include of every layer points at its own layer or at one the layer may use.

Usage: layers_test.py SOURCE_DIR LAYER=USED,USED ... (the table of cmake/layers.cmake, in order)

The build already fails on an include that runs up a layer in a file it compiles; this names
every such include at once, headers no source includes among them, with its file and line.
"""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]*"')


def main():
    source, table = sys.argv[1], sys.argv[2:]
    uses = {}
    for entry in table:
        layer, _, used = entry.partition("=")
        uses[layer] = {layer, *filter(None, used.split(","))}
    broken = []
    for layer, allowed in uses.items():
        folder = os.path.join(source, layer)
        if not os.path.isdir(folder):
            broken.append(f"{layer}/: a layer of the table without a folder")
            continue
        for name in sorted(os.listdir(folder)):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if match and match.group(1) not in allowed:
                        broken.append(f"{layer}/{name}:{number}: includes {match.group(1)}/, "
                                      f"but {layer}/ may use only {', '.join(sorted(allowed))}")
    for line in broken:
        print(line)
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
