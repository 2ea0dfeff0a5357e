#!/usr/bin/env python3
"""An include that runs up a layer or out of its folder does not build, and the layers test names it.

Usage: layer_guard_test.py CMAKE CXX GENERATOR SOURCE_DIR LAYER=USED,USED ...

A scratch copy of the tree's layers gains copies of model/ files and its model/ layer is built
with cmake/layers.cmake as it is: the copies as they are build and pass tests/layers_test.py.
Then each case gives one copy an include that model/ may not have, and the compiler must stop at
that include and the layers test name it: so what fails is the include alone.
"""

import os
import shutil
import subprocess
import sys
import tempfile

# (the file copied, where the copy goes, the line it gains after its first). guard.h is a header
# that no source of its layer includes, deeper/ a sub-folder; date.cpp is a source the layer
# compiles.
CASES = [
    ("model/date.h", "model/guard.h", '#include "app/diagnostics.h"'),
    ("model/date.h", "model/guard.h", "#include <app/diagnostics.h>"),
    ("model/date.h", "model/guard.h", '#include "../app/diagnostics.h"'),
    ("model/date.cpp", "model/date.cpp", '#include "../app/diagnostics.h"'),
    ("model/date.h", "model/deeper/guard.h", "#include <app/diagnostics.h>"),
    ("model/date.h", "model/deeper/guard.h", '#include "../../app/diagnostics.h"'),
]

PROJECT = """cmake_minimum_required(VERSION 3.16)
project(layer_guard LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
include({layers})
foreach(layer IN LISTS STOCKMARKET_LAYERS)
  if(layer STREQUAL "model")
    stockmarket_layer(model model/date.cpp)
  else()
    stockmarket_layer(${{layer}})
  endif()
endforeach()
"""


def place(source, tree, copied, placed, line):
    """Copies `copied` of the source tree to `placed` in `tree`, with `line` after its first."""
    with open(os.path.join(source, copied), encoding="utf-8") as text:
        lines = text.read().split("\n")
    if line:
        lines.insert(1, line)
    os.makedirs(os.path.dirname(os.path.join(tree, placed)), exist_ok=True)
    with open(os.path.join(tree, placed), "w", encoding="utf-8") as text:
        text.write("\n".join(lines))


def build(tools, tree, folder):
    """Builds the model/ layer of `tree` in `folder`, configuring it first: (status, output)."""
    cmake, cxx, generator = tools
    steps = [[cmake, "--build", folder, "--target", "stockmarket_model",
              "stockmarket_model_headers"]]
    if not os.path.isdir(folder):
        steps.insert(0, [cmake, "-S", tree, "-B", folder, "-G", generator,
                         f"-DCMAKE_CXX_COMPILER={cxx}"])
    output = ""
    for step in steps:
        run = subprocess.run(step, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        output += run.stdout
        if run.returncode != 0:
            return run.returncode, output
    return 0, output


def layers_test(source, tree, table):
    run = subprocess.run([sys.executable, os.path.join(source, "tests", "layers_test.py"), tree,
                          *table], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return run.returncode, run.stdout


def main():
    tools, source, table = sys.argv[1:4], sys.argv[4], sys.argv[5:]
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        tree, folder = os.path.join(scratch, "tree"), os.path.join(scratch, "build")
        for entry in table:
            layer = entry.partition("=")[0]
            shutil.copytree(os.path.join(source, layer), os.path.join(tree, layer))
        with open(os.path.join(tree, "CMakeLists.txt"), "w", encoding="utf-8") as text:
            text.write(PROJECT.format(layers=os.path.join(source, "cmake", "layers.cmake")))
        for copied, placed, _ in CASES:
            place(source, tree, copied, placed, None)
        status, output = build(tools, tree, folder)
        if status != 0:
            failures.append(f"the copies as they are do not build:\n{output}")
        status, output = layers_test(source, tree, table)
        if status != 0:
            failures.append(f"the layers test refuses the copies as they are:\n{output}")
        # One case at a time on the same build, its file put back after it.
        for copied, placed, line in CASES:
            place(source, tree, copied, placed, line)
            target = line.split()[1][1:-1]
            status, output = build(tools, tree, folder)
            if status == 0 or f"{placed}:2:" not in output or target not in output:
                failures.append(f"{placed} with {line} built, or failed elsewhere:\n{output}")
            status, output = layers_test(source, tree, table)
            if status == 0 or not output.startswith(f"{placed}:2: "):
                failures.append(f"the layers test let {line} in {placed} pass:\n{output}")
            place(source, tree, copied, placed, None)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
