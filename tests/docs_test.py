#!/usr/bin/env python3
"""The documents against themselves and against the program: every code fence of docs/*.md and
the README pairs up (a fence left open turns the prose after it into code, and the code into
prose), and every example session in docs/command_line.md, a block whose lines begin with
"$ stockmarket", prints what the block shows. A line "..." in a block stands for the lines it
leaves out. The sessions run in a fresh folder that holds the sample market as examples/data and
the small market of the --check example as market/.

usage: docs_test.py PROGRAM SOURCE_DIR
"""

import os
import re
import subprocess
import sys
import tempfile

from market_files import write_market, write_stock

FENCE = re.compile(r"^\s*```")


def blocks(text):
    """The fenced blocks of a Markdown text, as (line number, lines), and what is wrong with its
    fences."""
    found, problems, inside, start, lines = [], [], False, 0, []
    for number, line in enumerate(text.splitlines(), 1):
        if FENCE.match(line):
            if inside:
                found.append((start, lines))
            inside, start, lines = not inside, number, []
        elif inside:
            lines.append(line)
            # Headings inside a block are the mark of a fence left open above them.
            if line.startswith("## "):
                problems.append(f"line {number}: a heading inside the block opened at {start}")
    if inside:
        problems.append(f"line {start}: a fence never closed")
    return found, problems


def write_check_market(folder):
    """The market of the --check example: a code without a sales index, one with an empty one,
    and one whose files are missing, a folder, repeats and four unclear lines."""
    write_market(folder, {
        "ABC": {"a.csv": ["6/3/2017 9:30:00 AM,12.5,100", "6/3/2017 9:30:00 AM,12.5,100", "",
                          "6/3/2017 9:31:00 am,12.5,100", "6/3/2017 9:32:00 AM,12.5x,100",
                          "6/3/2017 9:33 AM,12.5,100", "6/3/2017 9:34:00 AM,12.5,1e999"],
                "b.csv": ["6/3/2017 9:30:00 AM,12.5,100"]},
        "DEF": {},
    }, codes=["ABC", "DEF", "MISSING"])
    write_stock(folder, "ABC", {}, listed=["a.csv", "absent.csv", "folder.csv", "b.csv"])
    os.makedirs(os.path.join(folder, "ABC", "folder.csv"))


def sessions(lines):
    """The commands of an example block, each with the lines it shows."""
    found = []
    for line in lines:
        if line.startswith("$ "):
            found.append((line[2:], []))
        elif found:
            found[-1][1].append(line)
    return found


def shows(expected, actual):
    """True iff `actual` is `expected` with each "..." standing for one or more lines."""
    if not expected:
        return not actual
    if expected[0] == "...":
        return any(shows(expected[1:], actual[skip:]) for skip in range(1, len(actual) + 1))
    return bool(actual) and actual[0] == expected[0] and shows(expected[1:], actual[1:])


def main() -> int:
    program, source = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    failures = []
    documents = [os.path.join(source, "README.md")] + sorted(
        os.path.join(source, "docs", name) for name in os.listdir(os.path.join(source, "docs"))
        if name.endswith(".md"))
    examples = 0
    for document in documents:
        with open(document, encoding="utf-8") as text:
            found, problems = blocks(text.read())
        failures += [f"{os.path.relpath(document, source)}: {problem}" for problem in problems]
        if os.path.basename(document) != "command_line.md" or problems:
            continue
        with tempfile.TemporaryDirectory(prefix="stockmarket-docs-") as work:
            os.makedirs(os.path.join(work, "examples"))
            os.symlink(os.path.join(source, "examples", "data"),
                       os.path.join(work, "examples", "data"))
            write_check_market(os.path.join(work, "market"))
            bin_dir = os.path.join(work, "bin")
            os.mkdir(bin_dir)
            os.symlink(program, os.path.join(bin_dir, "stockmarket"))
            env = {"PATH": bin_dir + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin"),
                   "LC_ALL": "C", "HOME": work}
            for start, lines in found:
                if not lines or not lines[0].startswith("$ stockmarket"):
                    continue
                for command, shown in sessions(lines):
                    examples += 1
                    result = subprocess.run(["sh", "-c", command], cwd=work, env=env,
                                            capture_output=True, text=True, timeout=60)
                    printed = result.stdout.splitlines()
                    if not shows(shown, printed):
                        failures.append(f"command_line.md, block at line {start}: {command}\n"
                                        f"    shows   {shown!r}\n    printed {printed!r}")
    for failure in failures:
        print("FAILED:", failure)
    if not failures:
        print(f"docs: every fence pairs up; {examples} example sessions print what they show")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
