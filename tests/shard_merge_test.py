#!/usr/bin/env python3
"""A market answered in shards against one run over the whole market: every whole-market answer,
in every format, run as N shards (--shard K/N --partial) and merged (--merge -) as the driver of
docs/command_line.md runs them, must give the standard output, the standard error and the status
of one run byte for byte, for N = 1, 2, 3 and more shards than stocks (some shards empty). The
market has codes with a comma, a quote, a leading '-' and a blank, a code listed twice with
problems in both its entries, a code whose folder holds another's (P and P/Q, one of P's files in
P/Q's folder), stocks absent on some days, missing sales files, unclean lines (more than --check
lists), sales files cut short by a read error and a code without a folder. Then the sets of partial answers a merge refuses, each with its line
and status 1 and nothing on standard output.

usage: shard_merge_test.py PROGRAM
"""

import json
import os
import random
import subprocess
import sys
import tempfile

from market_files import lines_text, write_file, write_stock

CODES = ["SP ACE", "A,B", "P", "BBB", 'Q"T', "-LEAD", "CCC", "A,B", "EMPTY", "DDD", "NOFOLDER",
         "BAD", "P.R", "P/Q", "ZED"]
FORMATS = ["text", "csv", "tsv", "json", "ndjson"]
SPAN = "6/3/2017..10/3/2017"


def sales_lines(rng, code):
    lines = []
    for day in range(6, 11):
        if rng.random() < 0.3:  # the stock is absent that day
            continue
        for _ in range(rng.randint(1, 12)):
            hour = rng.randint(9, 15)
            lines.append("%02d/03/2017 %d:%02d:%02d %s,%s,%d" % (
                day, hour if hour <= 12 else hour - 12, rng.randint(0, 59), rng.randint(0, 59),
                "AM" if hour < 12 else "PM",
                rng.choice(["12.5", "-0", "0", "13.1", "12.25", "1e308", "-1e308", "0.1", "0.2"]),
                rng.randint(1, 400)))
    return lines


def write_market(folder):
    rng = random.Random(5)
    for code in dict.fromkeys(CODES):
        if code == "NOFOLDER":
            continue
        files = {"s1.csv": [] if code == "EMPTY" else sales_lines(rng, code)}
        listed = list(files)
        if code in ("CCC", "A,B", "P/Q"):
            listed.append("gone.csv")
        if code in ("DDD", "SP ACE", 'Q"T'):
            # Unclean lines in three stocks, more than the check lists, in several shards.
            files["s1.csv"] += ["", "06/03/2017 9:00:00 am,1,1"] + [
                "07/03/2017 10:00:0%d AM,x,1" % i for i in range(7)]
        write_stock(folder, code, files, listed=listed)
        if code in ("BAD", "BBB", "A,B", "P.R", "P/Q"):
            # Reading the program's own memory fails part way: a read error, told when read.
            os.symlink("/proc/self/mem", os.path.join(folder, code, "mem"))
            write_file(folder, os.path.join(code, "sales_index.txt"), lines_text(listed + ["mem"]))
    # A file of P in the folder of P/Q, whose read error is P's, not P/Q's.
    write_file(folder, os.path.join("P", "sales_index.txt"), "s1.csv\nQ/mem\n")
    write_file(folder, "code_index.txt", lines_text(CODES))
    write_file(folder, "codes.txt", lines_text(["Q\"T", "-LEAD", "EMPTY", "NOPE", "ZED", "A,B"]))


# Whole-market answers, each with the settings that order, cut or choose what they read.
CASES = [
    ["--market", "7/3/2017"],
    ["--market", SPAN],
    ["--market", "1/3/2017"],  # no stock has trades
    ["--market", SPAN, "--sort", "+change,code", "--limit", "4"],
    ["--market", SPAN, "--sort", "volume", "--limit", "1", "--per", "date"],
    ["--market", SPAN, "--by", "stock"],
    ["--market", SPAN, "--by", "stock", "--sort", "change", "--limit", "3"],
    ["--market", "..8/3/2017", "--by", "day"],
    ["--market", SPAN, "--by", "day", "--sort", "+volume", "--no-header"],
    ["--codes", "codes.txt", "--market", SPAN],
    ["--codes", "codes.txt", "--market", SPAN, "--by", "day"],
    ["--between", "10:00..13:00", "--min-volume", "100", "--market", SPAN, "--by", "stock"],
    ["--full", "--market", SPAN, "--market", "8/3/2017"],
    ["--market", SPAN, "--every", "5m"],
    ["--market", "7/3/2017", "--every", "1d", "--sort", "+close", "--limit", "2", "--per", "code"],
    ["--min-volume", "200", "--market", SPAN, "--every", "1h"],
    ["--list"],
    ["--list", "--sort", "+trade_count,code", "--limit", "3"],
    ["--codes", "codes.txt", "--list"],
    ["--list", "--market", "8/3/2017"],  # csv and tsv refuse answers of other columns
    ["--check"],
    ["--full", "--check"],
    ["--codes", "codes.txt", "--check"],
    ["--check", "--market", "7/3/2017", "--check"],
]


def run(program, folder, args, stdin=b""):
    result = subprocess.run([program, "-d", folder] + args, input=stdin, capture_output=True,
                            timeout=120)
    return result.returncode, result.stdout, result.stderr


def in_shards(program, folder, args, count):
    """What the driver gives for `args` over `count` shards: the stderr and status of the first
    shard that failed, else those of the merge of their partial answers."""
    parts = [run(program, folder, args + ["--shard", "%d/%d" % (k, count), "--partial"])
             for k in range(1, count + 1)]
    for status, _, stderr in parts:
        if status != 0:
            return status, b"", stderr
    return run(program, folder, args + ["--merge", "-"], b"".join(out for _, out, _ in parts))


def compare_with_one_run(program, folder):
    failures = []
    for args in CASES:
        for form in FORMATS:
            line = ["--format", form] + args
            one = run(program, folder, line)
            for count in (1, 2, 3, len(CODES) + 2):
                merged = in_shards(program, folder, line, count)
                for name, i in (("status", 0), ("stdout", 1), ("stderr", 2)):
                    if merged[i] != one[i]:
                        failures.append("%s in %d shards: %s %r, not %r" % (
                            " ".join(line), count, name, merged[i][:300], one[i][:300]))
                        break
    return failures


def mixed(part, rng):
    """The records of one part in another order that the format allows: its rows of different
    stocks interleaved, each stock's rows in their order, between its start and end records."""
    lines = part.splitlines(keepends=True)
    rows = {}
    for line in lines[1:-1]:
        rows.setdefault(json.loads(line).get("code"), []).append(line)
    queues = list(rows.values())
    out = []
    while queues:
        queue = rng.choice(queues)
        out.append(queue.pop(0))
        if not queue:
            queues.remove(queue)
    return b"".join([lines[0]] + out + [lines[-1]])


def in_any_order(program, folder):
    """The parts in reverse order, each with its stocks' rows interleaved, merge as in order."""
    rng = random.Random(7)
    failures = []
    for args in (["--market", SPAN], ["--market", SPAN, "--by", "day"],
                 ["--market", SPAN, "--every", "1h"], ["--list"]):
        one = run(program, folder, args)
        parts = [run(program, folder, args + ["--shard", "%d/3" % k, "--partial"])[1]
                 for k in (3, 2, 1)]
        merged = run(program, folder, args + ["--merge", "-"],
                     b"".join(mixed(part, rng) for part in parts))
        if merged != one:
            failures.append("%s from parts in another order: %r" % (" ".join(args), merged[:2]))
    return failures


def without_code_index(program):
    """A market without code_index.txt: its line is told once, by the first shard."""
    with tempfile.TemporaryDirectory() as folder:
        one = run(program, folder, ["--market", SPAN])
        merged = in_shards(program, folder, ["--market", SPAN], 3)
        if merged != one:
            return ["without a code index: %r, not %r" % (merged, one)]
    return []


def refusals(program, folder):
    args = ["--market", SPAN]
    parts = [run(program, folder, args + ["--shard", "%d/3" % k, "--partial"])[1]
             for k in (1, 2, 3)]
    other = run(program, folder, ["--market", "7/3/2017", "--shard", "2/3", "--partial"])[1]
    four = run(program, folder, args + ["--shard", "2/4", "--partial"])[1]
    cut = parts[1][:parts[1].rindex(b'{"end"')]
    second = parts[1].splitlines(keepends=True)
    # (the partial answers on standard input, the line told)
    cases = [
        (parts[0] + cut + parts[2],
         "the partial answer of shard 2/3 in standard input ends before its end record"),
        (parts[0] + parts[2], "shard 2/3 is missing"),
        # A row lost or given twice inside a part that still starts and ends.
        (parts[0] + b"".join(second[:1] + second[2:]) + parts[2],
         "the partial answer of shard 2/3 in standard input holds %d records before its end "
         "record, which counts %d" % (len(second) - 3, len(second) - 2)),
        (parts[0] + b"".join(second[:2] + second[1:]) + parts[2],
         "the partial answer of shard 2/3 in standard input holds %d records before its end "
         "record, which counts %d" % (len(second) - 1, len(second) - 2)),
        (parts[0] + parts[1] + parts[1] + parts[2],
         "shard 2/3 is in standard input and again in standard input"),
        (parts[0] + four + parts[2],
         "shard 1/3 in standard input and shard 2/4 in standard input are parts of different "
         "counts of shards"),
        (parts[0] + other + parts[2],
         "the partial answer of shard 2/3 in standard input answers '--market 7/3/2017', not "
         "'--market %s'" % SPAN),
        (parts[0] + b'{"q":0,"row":"stock_day"}\n' + parts[1],
         "standard input:%d: not a record of a partial answer" % (parts[0].count(b"\n") + 1)),
        (b'{"end":0,"records":0}\n',
         "standard input:1: a record outside a shard's partial answer"),
        (b"", "no partial answer to merge in standard input"),
    ]
    # A check needs the load report of every shard.
    check = [run(program, folder, ["--check", "--shard", "%d/2" % k, "--partial"])[1]
             for k in (1, 2)]
    kept = [line for line in check[1].splitlines() if b'"row":"check' not in line]
    kept[-1] = b'{"end":%d,"records":%d}' % (json.loads(kept[-1])["end"], len(kept) - 2)
    without_report = b"".join(line + b"\n" for line in kept)
    # --by stock takes a row a stock, not the stock-day rows of --by day.
    by_day = b"".join(run(program, folder, args + ["--by", "day", "--shard", "%d/2" % k,
                                                   "--partial"])[1] for k in (1, 2))
    cases = [(stdin, told, args) for stdin, told in cases] + [
        (check[0] + without_report,
         "the partial answers do not hold the rows of this command line's questions",
         ["--check"]),
        (by_day.replace(b"--by day", b"--by stock"),
         "the partial answers do not hold the rows of this command line's questions",
         args + ["--by", "stock"])]
    # Parts dealt from another code index, or from another --codes list under the same name,
    # would lose stocks or count them twice.
    other = folder + "-other-index"
    subprocess.run(["cp", "-a", folder, other], check=True)
    with open(os.path.join(other, "code_index.txt"), "a") as index:
        index.write("NEW\n")
    moved = run(program, other, args + ["--shard", "2/3", "--partial"])[1]
    watch = os.path.join(folder, "watch.txt")
    codes_parts = []
    for k, codes in ((1, "AAA\nBBB\n"), (2, "AAA\n")):
        write_file(folder, "watch.txt", codes)
        codes_parts.append(run(program, folder, args + ["--codes", watch, "--shard",
                                                        "%d/2" % k, "--partial"])[1])

    def dealt(part):
        return json.loads(part.splitlines()[0])["dealt_from"]

    mixes = [(parts[0] + moved + parts[2], parts[0], moved, 3, args),
             (codes_parts[0] + codes_parts[1], codes_parts[0], codes_parts[1], 2,
              args + ["--codes", watch])]
    for stdin, first, second, count, asked in mixes:
        cases.append((stdin, "shard 1/%d in standard input and shard 2/%d in standard input were "
                             "dealt from different code indexes or --codes lists (%s; %s)"
                      % (count, count, dealt(first), dealt(second)), asked))
    failures = []
    for stdin, told, asked in cases:
        suffix = "" if told.startswith("no partial") else "; nothing was merged"
        expected = (1, b"", ("stockmarket: " + told + suffix + "\n").encode())
        got = run(program, folder, asked + ["--merge", "-"], stdin)
        if got != expected:
            failures.append("refusal %r: %r" % (told, got))
    missing = os.path.join(folder, "no-such-parts")
    got = run(program, folder, args + ["--merge", missing])
    if got != (1, b"", ("stockmarket: cannot read the partial answers of %s: No such file or "
                        "directory\n" % missing).encode()):
        failures.append("merge of a missing file: %r" % (got,))
    # An answer about one stock is given in the shard the stock lies in alone.
    outside = run(program, folder, ["--shard", "2/3", "--summary", "BBB"])
    if outside != (1, b"", b"stockmarket: 'BBB': not in shard 2/3\n"):
        failures.append("--summary of a stock outside the shard: %r" % (outside,))
    if run(program, folder, ["--shard", "1/3", "--summary", "BBB"]) != run(
            program, folder, ["--summary", "BBB"]):
        failures.append("--summary of a stock of the shard differs from one run's")
    # Only the answers about the whole market come in parts.
    for line in (["--summary", "BBB", "--partial"], ["--partial"], ["--merge", "-"],
                 ["--market", SPAN, "--shard", "1/2", "--merge", "-"],
                 ["--market", SPAN, "--partial", "--merge", "-"]):
        status = run(program, folder, line)[0]
        if status != 2:
            failures.append("%s: status %d, not 2" % (" ".join(line), status))
    return failures


def main():
    program = os.path.abspath(sys.argv[1])
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        write_market(folder)
        failures += compare_with_one_run(program, folder)
        failures += in_any_order(program, folder)
        failures += refusals(program, folder)
    failures += without_code_index(program)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
