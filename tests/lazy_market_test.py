#!/usr/bin/env python3
"""The lazy market against the full load: on a market with repeats across files, a day spread
over files, a code listed twice, a code without trades, missing files, a folder and a FIFO named
as files, every answer, report and listing must be byte-identical, with 1 and several threads,
and with a memory limit so small that stocks are dropped and read again while the dialogue runs;
so must the answers read the lazy way by default, unless --full, and those that read their span
alone, which pass over the lines of other days. What the default reads is the stocks asked
about: a read error in the files of another stock goes untold, as it goes unread.

usage: lazy_market_test.py PROGRAM
"""

import os
import random
import re
import subprocess
import sys
import tempfile

from market_files import lines_text, write_file, write_stock

CODES = ["AAA", "BBB", "CCC", "DDD", "EMPTY", "A,B"]


def sales_line(rng, day, month):
    hour = rng.randint(1, 12)
    return "%02d/%02d/2017 %d:%02d:%02d %s,%s,%d" % (
        day, month, hour, rng.randint(0, 59), rng.randint(0, 59), rng.choice(["AM", "PM"]),
        rng.choice(["12.5", "-0", "0", "13", "12.25", "1e308", "7.125"]), rng.randint(1, 9))


def write_market(folder):
    rng = random.Random(17)
    listings = {
        "AAA": ["a1.csv", "a2.csv", "gone.csv"],
        "BBB": ["b1.csv", "b2.csv", "sub"],
        "CCC": ["c1.csv", "fifo"],
        "DDD": ["d1.csv"],
        "EMPTY": ["e1.csv"],
        "A,B": ["ab.csv"],
    }
    repeated = [sales_line(rng, 6, 3) for _ in range(30)]
    for code, names in listings.items():
        files = {}
        for name in names:
            if not name.endswith(".csv") or name == "gone.csv":
                continue
            lines = []
            if code != "EMPTY":
                # The same day in several files, repeats among them, and some other days.
                lines += repeated[:20] if name.endswith("1.csv") else repeated[10:]
                lines += [sales_line(rng, rng.randint(6, 9), 3) for _ in range(200)]
                lines += ["", "06/03/2017 9:00:00 am,1,1", "07/03/2017 10:00:00 AM,x,1"]
                # Dates of other shapes, between lines of the usual one.
                lines += ["6/3/2017 9:01:00 AM,1,1", "07/03/2017\t9:02:00 AM,1,1",
                          " 08/03/2017 9:03:00 AM,1,1", "09/03/2017,9:04:00 AM,1,1",
                          "08/03/2017 9:05:00 AM,1,1", "8/03/2017 9:06:00 AM,1,1"]
            files[name] = lines
        write_stock(folder, code, files, listed=names)
    # AAA is listed twice: its trades come from both listings, in load order.
    write_file(folder, "code_index.txt", lines_text(
        ["AAA", "BBB", "CCC", "AAA", "DDD", "EMPTY", "A,B", "MISSING"]))
    os.makedirs(os.path.join(folder, "BBB", "sub"))
    os.mkfifo(os.path.join(folder, "CCC", "fifo"))


# What a stock too large for the limit is told with: its size, what the limit leaves for stocks, and
# the limit.
OVER_LIMIT = re.compile(rb"stockmarket: stock .* takes (\d+) (KB|MB), more than the (\d+) (KB|MB) "
                        rb"left for stocks of the (\d+) (KB|MB) of --memory; it is held all the same")


def over_limit_problem(line, memory):
    """Why an over-limit line is wrong: its sizes must say that the stock is larger than the share
    it passed, and the limit must be the one given."""
    match = OVER_LIMIT.fullmatch(line.rstrip(b"\n"))
    if not match:
        return "not the over-limit line"
    stock, share, limit = (int(match.group(i)) << (10 if match.group(i + 1) == b"KB" else 20)
                           for i in (1, 3, 5))
    if stock <= share:
        return "the stock is shown no larger than its share"
    if limit != memory or share >= limit:
        return "the limit or the share is not the one given"
    return None


def run(program, folder, args, stdin=b""):
    result = subprocess.run([program, "-d", folder] + args, input=stdin, capture_output=True,
                            timeout=120)
    return result.returncode, result.stdout, result.stderr


# (answers, whether they read the stock BAD, whose second file fails part way, and whether they
# read every sales index, WORSE's among them, which fails at once): the full load reads both and
# tells of them whatever is asked; the default only when it reads them, and answers about named
# stocks alone read only those stocks' indexes.
READ_ERROR_CASES = [
    (["--highest", "GOOD", "6/3/2017"], False, False),
    (["--summary", "GOOD", "--list", "GOOD"], False, False),
    (["--highest", "BAD", "6/3/2017", "--lowest", "BAD", "6/3/2017"], True, False),
    (["--market", "6/3/2017"], True, True),
    (["--list"], True, True),
    (["--check"], True, True),
]


def read_only_what_is_asked(program):
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        day = ["06/03/2017 10:00:00 AM,12.5,%d" % volume for volume in (1, 2, 3)]
        write_stock(folder, "GOOD", {"g.csv": day})
        write_stock(folder, "BAD", {"b.csv": day}, listed=["b.csv", "mem"])
        write_file(folder, "code_index.txt", lines_text(["GOOD", "BAD", "WORSE"]))
        # Reading the program's own memory fails part way.
        os.symlink("/proc/self/mem", os.path.join(folder, "BAD", "mem"))
        os.makedirs(os.path.join(folder, "WORSE"))
        os.symlink("/proc/self/mem", os.path.join(folder, "WORSE", "sales_index.txt"))
        told = {name: ("stockmarket: error reading %s/%s: Input/output error; the lines before it "
                       "are kept\n" % (folder, name)).encode()
                for name in ("BAD/mem", "WORSE/sales_index.txt")}
        for args, reads_bad, reads_every_index in READ_ERROR_CASES:
            full = run(program, folder, ["--full"] + args)
            default = run(program, folder, args)
            if full[2] != told["WORSE/sales_index.txt"] + told["BAD/mem"]:
                failures.append("--full %s: standard error %r" % (args, full[2]))
            expected = ((told["WORSE/sales_index.txt"] if reads_every_index else b"") +
                        (told["BAD/mem"] if reads_bad else b""))
            if default[2] != expected:
                failures.append("%s: standard error %r" % (args, default[2]))
            if default[:2] != full[:2]:
                failures.append("%s: status %d/%d, output %s" % (
                    args, default[0], full[0], "same" if default[1] == full[1] else "differs"))
    return failures


def main():
    program = os.path.abspath(sys.argv[1])
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        write_market(folder)
        questions = []
        for code in CODES + ["NOPE"]:
            for date in ["6/3/2017", "7/3/2017", "1/1/2017"]:
                questions += ["--highest", code, date, "--lowest", code, date,
                              "--summary", code, date]
            questions += ["--list", code, "--summary", code, "--highest", code, "7/3/2017..",
                          "--summary", code, "..8/3/2017", "--bars", code, "6/3/2017..7/3/2017",
                          "--every", "15m"]
        # The whole market over spans: every stock read in turn, the previous close of a day
        # before the span included, and the rows ordered and cut.
        market = ["--market", "7/3/2017", "--market", "6/3/2017..", "--market", "8/3/2017..9/3/2017",
                  "--sort", "+change", "--limit", "7"]
        # Answers that read their span alone, one span a run, which read the lines of other days
        # no further than their dates: a stock with trades on no day asked is still a stock.
        spans_alone = [[word for code in CODES + ["NOPE"]
                        for option in ("--summary", "--highest", "--lowest")
                        for word in (option, code, span)]
                       for span in ["7/3/2017", "7/3/2017..8/3/2017", "..6/3/2017", "9/3/2017..",
                                    "1/1/2016..2/1/2016"]]
        one_shots = [questions + ["--list", "--check"], market, ["--format", "csv"] + market,
                     *spans_alone, ["--format", "json"] + spans_alone[1],
                     ["--format", "json", "-o", "-", "--report", "AAA", "6/3/2017", "--list",
                      "--check"] + questions,
                     ["-o", "-", "--report", "BBB", "6/3/2017", "--report", "A,B", "7/3/2017",
                      "--report", "AAA", "6/3/2017..9/3/2017"]]
        menu = b"".join(b"1\n%s\n6/3/2017\n2\n%s\n7/3/2017\n3\n%s\n6/3/2017\n" % (c, c, c)
                        for c in [b"AAA", b"BBB", b"AAA", b"NOPE", b"EMPTY", b"CCC", b"AAA"])
        for args, stdin in [(a, b"") for a in one_shots] + [(["-o", "-"], menu + b"5\n")]:
            full = run(program, folder, ["-j", "1", "--full"] + args, stdin)
            # 24K leaves the two larger stocks less than they take, though each is under 24K.
            # Without --lazy the answers read lazily all the same, and the menu loads whole.
            for lazy_args in (["--lazy", "-j", "1"], ["--lazy", "-j", "4"],
                              ["--lazy", "-j", "4", "--memory", "1K"],
                              ["--lazy", "-j", "1", "--memory", "20K"],
                              ["--lazy", "-j", "1", "--memory", "24K"], ["-j", "4"]):
                lazy = run(program, folder, lazy_args + args, stdin)
                # A stock over the limit is said so on standard error; nothing else may differ.
                over = [line for line in lazy[2].splitlines(True) if b"held all the same" in line]
                lazy_stderr = b"".join(line for line in lazy[2].splitlines(True)
                                       if line not in over)
                memory = int(lazy_args[-1][:-1]) << 10 if "--memory" in lazy_args else None
                for line in over:
                    problem = memory and over_limit_problem(line, memory)
                    if problem or not memory:
                        failures.append("%s: %r: %s" % (lazy_args, line, problem or "no limit"))
                # A stock read again after it was dropped is not told of again.
                if len(set(over)) != len(over):
                    failures.append("%s: a stock over the limit was told of twice" % lazy_args)
                if (lazy[0], lazy[1], lazy_stderr) != full:
                    failures.append("%s %s: status %d/%d, output %s, stderr %r / %r" % (
                        lazy_args, args[:6], lazy[0], full[0],
                        "same" if lazy[1] == full[1] else "differs", lazy_stderr, full[2]))
        if b"Stock does not exist." not in run(program, folder,
                                               ["--lazy", "--highest", "EMPTY", "6/3/2017"])[1]:
            failures.append("a code without trades is a stock in the lazy market")
    failures += read_only_what_is_asked(program)
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
