#!/usr/bin/env python3
"""Checks the manual page with mandoc: no message at any level, and every section it must have.

Usage: manual_page_test.py MANUAL_PAGE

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
    if lint.returncode != 0 or lint.stdout or lint.stderr:
        print(f"mandoc -T lint -W all {page} (status {lint.returncode}):\n"
              f"{lint.stdout}{lint.stderr}")
        return 1
    text = subprocess.run([mandoc, "-T", "ascii", page], capture_output=True, text=True,
                          check=True).stdout
    text = re.sub(".\b", "", text)  # bold and underline are overstruck characters
    headings = [line for line in text.splitlines() if line and not line[0].isspace()]
    missing = [name for name in SECTIONS if name not in headings]
    if missing:
        print(f"sections missing: {', '.join(missing)}")
        return 1
    print("manual page: no mandoc message, every section present")
    return 0


if __name__ == "__main__":
    sys.exit(main())
