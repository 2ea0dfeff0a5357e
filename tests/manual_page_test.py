#!/usr/bin/env python3
"""Checks the manual page with mandoc: no message at any level, every section it must have, and
every option that the program's --help lists described under OPTIONS.

Usage: manual_page_test.py MANUAL_PAGE PROGRAM

Skipped (status 77) when mandoc is not installed.
"""

import re
import shutil
import subprocess
import sys

SKIP = 77
SECTIONS = ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "ENVIRONMENT", "FILES", "EXIT STATUS",
            "EXAMPLES"]


def main() -> int:
    page = sys.argv[1]
    mandoc = shutil.which("mandoc")
    if mandoc is None:
        print("mandoc not found (apt-get install mandoc): the manual page is not checked")
        return SKIP
    lint = subprocess.run([mandoc, "-T", "lint", "-W", "all", page], capture_output=True,
                          text=True)
    # A page of the base system leaves .Os empty for the system's name; a page of a program of
    # its own names the program and its version there, which is all this message is about.
    messages = [line for line in (lint.stdout + lint.stderr).splitlines()
                if "STYLE: operating system explicitly specified" not in line]
    if messages:
        print(f"mandoc -T lint -W all {page} (status {lint.returncode}):\n" + "\n".join(messages))
        return 1
    # The heading and the foot of the page as man shows it, through mandoc or groff: the
    # project and its version, never "BSD".
    version = subprocess.run([sys.argv[2], "--version"], capture_output=True, text=True,
                             check=True, timeout=60).stdout.strip()
    renderers = [[mandoc, "-T", "ascii", page]]
    if shutil.which("groff"):
        renderers.append(["groff", "-mdoc", "-T", "ascii", page])
    for renderer in renderers:
        shown = subprocess.run(renderer, capture_output=True, text=True, check=True).stdout
        lines = [line for line in re.sub(".\b", "", shown).splitlines() if line.strip()]
        if "BSD" in lines[0] + lines[-1] or version not in lines[-1]:
            print(f"{renderer[0]}: the page is headed {lines[0]!r} and ends {lines[-1]!r}, "
                  f"not with {version!r} and without BSD")
            return 1
    text = subprocess.run([mandoc, "-T", "ascii", page], capture_output=True, text=True,
                          check=True).stdout
    text = re.sub(".\b", "", text)  # bold and underline are overstruck characters
    headings = [line for line in text.splitlines() if line and not line[0].isspace()]
    missing = [name for name in SECTIONS if name not in headings]
    if missing:
        print(f"sections missing: {', '.join(missing)}")
        return 1

    # The OPTIONS section: from its heading to the next one.
    lines = text.splitlines()
    start = lines.index("OPTIONS") + 1
    end = next(i for i in range(start, len(lines)) if lines[i] and not lines[i][0].isspace())
    described = set()  # the options an item of the list names, as in "-d, --data dir"
    for line in lines[start:end]:
        match = re.match(r"     (-[^\s,]+)(?:, (--[^\s,]+))?", line)
        if match:
            described.update(option for option in match.groups() if option)
    help_text = subprocess.run([sys.argv[2], "--help"], capture_output=True, text=True,
                               check=True, timeout=60).stdout
    listed = set()
    for line in help_text.splitlines():
        match = re.match(r"\s+(?:(-\w), )?(--[\w-]+)", line)
        if match:
            listed.update(option for option in match.groups() if option)
    if "--help" not in listed:
        print(f"no options found in the output of {sys.argv[2]} --help")
        return 1
    undescribed = sorted(listed - described)
    if undescribed:
        print(f"options of --help not described under OPTIONS: {', '.join(undescribed)}")
        return 1
    print(f"manual page: no mandoc message, {version} at its foot, every section present, all "
          f"{len(listed)} options of --help described")
    return 0


if __name__ == "__main__":
    sys.exit(main())
