#!/usr/bin/env python3
"""Runs two stockmarket programs on one market folder and compares everything they write: every
one-shot answer in every format (standard output, standard error, exit status and the files
written), for every stock and each of its trading days, a day without trades and an unknown code;
plots at several widths in braille and ASCII; the whole market answers; the same with --lazy; the
answers over spans of the first stocks' days (closed, open on either side, without trades), the
whole market's rows, bars and the orders of --sort and --limit; and a menu session. Says which runs differ and exits 1 when any does.

usage: compare_outputs.py PROGRAM_A PROGRAM_B MARKET_FOLDER [--days N]

--days N asks about at most N trading days of each stock (all by default).
"""

import argparse
import csv
import io
import os
import shutil
import subprocess
import sys
import tempfile

FORMATS = ["text", "csv", "tsv", "json", "ndjson"]
PLOT_WIDTHS = ["20", "61", "80", "200"]


def run(program, arguments, work, stdin=b"", env_extra=None):
    """What one run wrote: its output, its errors, its status and the files it left in `work`."""
    for name in os.listdir(work):
        path = os.path.join(work, name)
        shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)
    env = dict(os.environ, LC_ALL="C.UTF-8", TZ="UTC", COLUMNS="80")
    env.update(env_extra or {})
    done = subprocess.run([program] + arguments, input=stdin, cwd=work, env=env,
                          capture_output=True, timeout=600)
    files = {}
    for name in sorted(os.listdir(work)):
        with open(os.path.join(work, name), "rb") as f:
            files[name] = f.read()
    return done.stdout, done.stderr, done.returncode, files


def trading_days(program, market, code, work):
    listed = run(program, ["-d", market, "--format", "csv", "--list", code], work)[0]
    rows = list(csv.DictReader(io.StringIO(listed.decode("utf-8", "replace"))))
    days = []
    for row in rows:
        parts = row["date"].split("-")
        if len(parts) == 3 and all(parts):
            days.append(f"{int(parts[2])}/{int(parts[1])}/{int(parts[0])}")
        else:  # no calendar date: written as the store holds it, day/month/year
            days.append(row["date"])
    return days


def codes(program, market, work):
    listed = run(program, ["-d", market, "--format", "csv", "--list"], work)[0]
    return [row["code"] for row in csv.DictReader(io.StringIO(listed.decode("utf-8", "replace")))]


def one_table_runs(fmt, groups):
    """The answers of `groups` (lists of arguments, each list answers of one kind of columns) as
    the runs that ask for them: one run, or in csv and tsv, where standard output is one table,
    one run per group."""
    if fmt in ("csv", "tsv"):
        return [(f" part {i}", group) for i, group in enumerate(groups) if group]
    return [("", [word for group in groups for word in group])]


def span_cases(program, market, work, found):
    """The runs over spans of days, of the whole market, of bars and of orders."""
    days = trading_days(program, market, found[0], work) if found else []
    spans = ["1/1/2000..2/1/2000"]  # no trades
    if len(days) >= 3:
        spans += [f"{days[0]}..{days[2]}", f"{days[1]}..", f"..{days[1]}"]
    for fmt in FORMATS:
        for span in spans + days[:1]:
            for order in ([], ["--sort", "change", "--limit", "4"]):
                yield (f"market {span} {fmt} {order}",
                       ["-d", market, "--format", fmt, "--market", span] + order, b"", None)
            for code in found:
                groups = [["--highest", code, span, "--lowest", code, span],
                          ["--summary", code, span], ["--bars", code, span, "--every", "1h",
                                                      "--bars", code, span, "--every", "7s"]]
                for part, asked in one_table_runs(fmt, groups):
                    yield (f"{code} {span} {fmt}{part}",
                           ["-d", market, "-o", ".", "--format", fmt, "--report", code, span,
                            "--chart", code, span] + asked, b"", None)
                for part, asked in one_table_runs(fmt, [["--summary", code, span],
                                                        ["--bars", code, span]]):
                    yield (f"{code} {span} {fmt} ordered{part}",
                           ["-d", market, "--format", fmt, "--sort", "+vwap", "--limit",
                            "5"] + asked, b"", None)
        yield (f"orders {fmt}", ["-d", market, "--format", fmt, "--list", "--sort",
                                 "+day_count"], b"", None)


def cases(program, market, work, most_days):
    """(name, arguments, stdin, environment) of every run to compare."""
    found = codes(program, market, work)
    for lazy in ([], ["--lazy"]):
        for fmt in FORMATS:
            for part, asked in one_table_runs(fmt, [["--list"], ["--check"]]):
                yield (f"market {fmt} {lazy}{part}",
                       ["-d", market, "-o", ".", "--format", fmt] + lazy + asked, b"", None)
    for code in found + ["NO_SUCH_CODE"]:
        days = trading_days(program, market, code, work)
        if most_days is not None:
            days = days[:most_days]
        days.append("1/1/2000")  # a day without trades
        for fmt in FORMATS:
            for lazy in ([], ["--lazy"]):
                # Reports and charts go to files of their own, beside any table.
                extremes, summaries = [], ["--summary", code, "--chart", code]
                for day in days:
                    extremes += ["--highest", code, day, "--lowest", code, day]
                    summaries += ["--report", code, day, "--summary", code, day,
                                  "--chart", code, day]
                for part, asked in one_table_runs(fmt, [["--list", code], extremes, summaries]):
                    yield (f"{code} {fmt} {lazy}{part}",
                           ["-d", market, "-o", ".", "--format", fmt] + lazy + asked, b"", None)
            for part, asked in one_table_runs(fmt, [["--report", code, days[0]],
                                                    ["--chart", code, days[0]]]):
                yield (f"{code} {fmt} to standard output{part}",
                       ["-d", market, "-o", "-", "--format", fmt] + asked, b"", None)
        for width in PLOT_WIDTHS:
            for ascii_form in ([], ["--ascii"]):
                asked = ["--plot", code]
                for day in days:
                    asked += ["--plot", code, day]
                yield (f"{code} plot {width} {ascii_form}", ["-d", market] + ascii_form + asked,
                       b"", {"COLUMNS": width})
    yield from span_cases(program, market, work, found[:4])
    session = b""
    for code in found[:5] + ["NO_SUCH_CODE"]:
        days = trading_days(program, market, code, work)[:2] + ["1/1/2000"]
        for day in days:
            for option in (b"1", b"2", b"3"):
                session += option + b"\n" + code.encode() + b"\n" + day.encode() + b"\n"
    session += b"4\nx\n5\n"
    yield ("menu", ["-d", market], session, None)
    yield ("menu cut short", ["-d", market], session[: len(session) // 2], None)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program_a")
    parser.add_argument("program_b")
    parser.add_argument("market")
    parser.add_argument("--days", type=int, default=None)
    options = parser.parse_args()
    market = os.path.abspath(options.market)
    programs = [os.path.abspath(options.program_a), os.path.abspath(options.program_b)]
    differing = 0
    compared = 0
    with tempfile.TemporaryDirectory() as work:
        for name, arguments, stdin, env in cases(programs[0], market, work, options.days):
            a, b = (run(program, arguments, work, stdin, env) for program in programs)
            compared += 1
            if a != b:
                differing += 1
                parts = [what for what, x, y in zip(("stdout", "stderr", "status", "files"), a, b)
                         if x != y]
                print(f"DIFFERS: {name}: {', '.join(parts)}")
    print(f"{compared} runs compared, {differing} differ")
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
