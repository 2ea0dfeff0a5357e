#!/usr/bin/env python3
"""The lazy market when its sales files change under it: a file deleted, emptied, replaced by a
FIFO, a folder or a link to /dev/zero, rewritten or cut mid-line after the market was opened, and
one rewritten between two reads of its stock. Each changed file is told once on standard error,
and its stock is answered as the file is now, as a full load started then answers it; a file that
fails part way is told at every read of its stock; an unchanged file is never told.

usage: lazy_changed_files_test.py PROGRAM
"""

import os
import subprocess
import sys
import tempfile
import time

from market_files import HEADER, lines_text, write_market, write_stock

CHANGED = ["DEL", "EMPTY", "FIFO", "DIR", "ZERO", "REWRITE", "CUT"]
CODES = CHANGED + ["SAME", "LATER", "MEM"]
DAY = "6/3/2017"


def trades(base):
    return ["06/03/2017 %d:%02d:00 AM,%d.5,%d" % (9 + i // 60, i % 60, base + i % 7, 10 + i)
            for i in range(40)]


def write_changing_market(folder):
    write_market(folder, {code: {"s.csv": trades(10 + n)} for n, code in enumerate(CODES)})
    # Reading the program's own memory fails part way, at every read alike.
    write_stock(folder, "MEM", {"s.csv": trades(10 + CODES.index("MEM"))}, ["s.csv", "mem"])
    os.symlink("/proc/self/mem", os.path.join(folder, "MEM", "mem"))


def change_after_opening(folder):
    path = {code: os.path.join(folder, code, "s.csv") for code in CODES}
    os.remove(path["DEL"])
    open(path["EMPTY"], "w").close()
    os.remove(path["FIFO"])
    os.mkfifo(path["FIFO"])
    os.remove(path["DIR"])
    os.mkdir(path["DIR"])
    os.remove(path["ZERO"])
    os.symlink("/dev/zero", path["ZERO"])
    write_stock(folder, "REWRITE", {"s.csv": trades(90)})
    with open(path["CUT"], "r+") as sales:
        sales.truncate(len(lines_text(HEADER)) + 60)  # inside the third trade line


def questions(codes):
    return b"".join(b"1\n%s\n%s\n" % (code.encode(), DAY.encode()) for code in codes)


class Session:
    """The lazy menu, fed a few questions at a time."""

    def __init__(self, program, folder):
        self.process = subprocess.Popen(
            [program, "-d", folder, "--lazy", "--memory", "1K", "-j", "2"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.output = b""
        self.wait_for_prompts(1)

    def wait_for_prompts(self, count):
        while self.output.count(b"Option: ") < count:
            piece = self.process.stdout.read1(65536)
            if not piece:
                raise RuntimeError("the program ended: %r" % self.output[-300:])
            self.output += piece

    def ask(self, codes, prompts):
        """The answers to `codes`, each one question, as the menu prints them up to its
        `prompts`-th next prompt (an unknown code takes the date for an option)."""
        start = len(self.output)
        self.process.stdin.write(questions(codes))
        self.process.stdin.flush()
        self.wait_for_prompts(self.output.count(b"Option: ") + prompts)
        return self.output[start:]

    def wait_for_stamps(self):
        """Waits until the sales files are stamped: the program stamps them on a thread of its
        own as the menu starts, which ends when they are done, and a change must come after its
        file's stamp to be seen. On a loaded machine that takes what it takes."""
        deadline = time.monotonic() + 60
        while len(os.listdir("/proc/%d/task" % self.process.pid)) > 1:
            if time.monotonic() > deadline:
                raise RuntimeError("the sales files were not stamped within 60 s")
            time.sleep(0.01)

    def end(self):
        self.process.stdin.write(b"5\n")
        self.process.stdin.close()
        self.process.wait(timeout=60)
        return self.process.returncode, self.process.stderr.read()


def full_answers(program, folder, codes):
    """What a full load started now answers to `codes`, menu for menu."""
    result = subprocess.run([program, "-d", folder, "-j", "1"], input=questions(codes) + b"5\n",
                            capture_output=True, timeout=60)
    text = result.stdout
    first = text.index(b"Option: ") + len(b"Option: ")
    return text[first:text.rindex(b"Option: ") + len(b"Option: ")]


def main():
    program = os.path.abspath(sys.argv[1])
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        write_changing_market(folder)
        session = Session(program, folder)
        session.wait_for_stamps()
        change_after_opening(folder)
        asked = CODES + CODES  # twice each: under 1K every stock is read again
        want = full_answers(program, folder, asked)
        if session.ask(asked, want.count(b"Option: ")) != want:
            failures.append("the stocks of files changed since the start are not answered as "
                            "the files are now")
        write_stock(folder, "LATER", {"s.csv": trades(70)})
        want = full_answers(program, folder, ["LATER", "MEM"])
        if session.ask(["LATER", "MEM"], want.count(b"Option: ")) != want:
            failures.append("a file rewritten between two reads is not answered as it is now")
        status, stderr = session.end()
    if status != 0:
        failures.append("exit status %d" % status)
    lines = stderr.decode().splitlines()
    for code in CHANGED + ["LATER"]:
        line = ("stockmarket: %s/%s/s.csv changed since the market was opened; its stock is "
                "answered as the file is now" % (folder, code))
        if lines.count(line) != 1:
            failures.append("%s told %d times, not once" % (code, lines.count(line)))
    mem = "stockmarket: error reading %s/MEM/mem: Input/output error; the lines before it are kept"
    if lines.count(mem % folder) != 3:
        failures.append("the read error told %d times over 3 reads" % lines.count(mem % folder))
    told = {line for line in lines if "changed since" in line}
    others = [line for line in lines if "changed since" not in line and line != mem % folder
              and not line.endswith("it is held all the same")]
    if len(told) != len(CHANGED) + 1 or others:
        failures.append("other lines: %r" % (sorted(told)[len(CHANGED) + 1:] + others))
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
