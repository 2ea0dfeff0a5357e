#!/usr/bin/env python3
"""Every project include of every layer points at its own layer or at one the layer may use.

Usage: layers_test.py SOURCE_DIR LAYER=USED,USED ... (the table of cmake/layers.cmake, in order)

The build already fails on an include that runs up a layer or out of its folder; this names every
such include at once, with its file and line. An include is the layer's whatever its brackets,
"x/y.h" or <x/y.h>, and the files of a layer's sub-folders are held to the layer's table too. An
include that climbs out of the file's folder ("../os/folder.h") is refused whatever it reaches:
the project's headers are named from the top of the tree, so the layer of each is plain to see.
"""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]*)"|<([^>]*)>)')


def layer_files(folder):
    """The headers and sources under `folder`, sub-folders too, as paths below it, in order."""
    found = []
    for root, folders, names in os.walk(folder):
        folders.sort()
        for name in sorted(names):
            if name.endswith((".h", ".cpp")):
                found.append(os.path.relpath(os.path.join(root, name), folder))
    return found


def fault(layer, allowed, layers, target):
    """What is wrong with an include of `target` by a file of `layer`, or None."""
    if target.startswith("/") or ".." in target.split("/"):
        return f"includes {target} by a path that climbs out of its folder"
    used = target.split("/")[0] if "/" in target else None
    if used in layers and used not in allowed:
        return f"includes {used}/, but {layer}/ may use only {', '.join(sorted(allowed))}"
    return None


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
        for name in layer_files(folder):
            with open(os.path.join(folder, name), encoding="utf-8") as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    target = match.group(1) or match.group(2)
                    wrong = fault(layer, allowed, uses, target)
                    if wrong:
                        broken.append(f"{layer}/{name}:{number}: {wrong}")
    for line in broken:
        print(line)
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
