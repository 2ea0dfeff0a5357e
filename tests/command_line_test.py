#!/usr/bin/env python3
"""The one-shot answers as a script uses them: every machine format read back with Python's own
csv and json readers, on the sample market and on a small market of hostile fields, the rows of
the answers of a market of one stock, and a table of wrong command lines with their status and
message.

usage: command_line_test.py PROGRAM SAMPLE_MARKET
"""

import csv
import io
import json
import os
import subprocess
import sys
import tempfile

from market_files import write_market

FAILURES = []
HOSTILE_CODE = 'X,Y"Z\tW'
# (sales line, price, volume, time for programs) of the hostile market, in stored order.
HOSTILE_TRADES = [
    ("05/03/2017 12:30:00 AM,-0,1", "-0", "1", "00:30:00"),
    ("05/03/2017 1:05:00 PM,1234567.891,2", "1234567.891", "2", "13:05:00"),
    ("05/03/2017 3:00:00 PM,4.9e-324,3", "4.9e-324", "3", "15:00:00"),
    ("05/03/2017 12:15:00 PM,1e308,1e308", "1e308", "1e308", "12:15:00"),
]
# The forms for programs list a day in clock order, which the 24-hour times sort in.
HOSTILE_CLOCK_ORDER = sorted(HOSTILE_TRADES, key=lambda trade: trade[3])


def check(what, condition, detail=""):
    if not condition:
        FAILURES.append(f"{what}{': ' + detail if detail else ''}")


def run(program, args, cwd, env=None):
    return subprocess.run([program] + args, cwd=cwd, capture_output=True, timeout=60, env=env)


def write_hostile_market(folder):
    # Stored order sorts the hour 12 last within its half; the file lists them shuffled.
    lines = [line for line, *_ in reversed(HOSTILE_TRADES)]
    write_market(folder, {HOSTILE_CODE: {"day.csv": lines}})


def same_double(text, expected_text):
    return float(text) == float(expected_text) and str(float(text)) == str(float(expected_text))


def check_hostile_formats(program, market):
    args = ["-d", market, "-o", "-"]
    for fmt, delimiter in (("csv", ","), ("tsv", "\t")):
        out = run(program, args + ["--format", fmt, "--report", HOSTILE_CODE, "5/3/2017"], market)
        check(f"{fmt} report status", out.returncode == 0, out.stderr.decode())
        text = out.stdout.decode()
        if fmt == "tsv":  # tsv escapes instead of quoting; undo the escapes field by field
            rows = [[f.replace("\\t", "\t").replace("\\\\", "\\") for f in line.split("\t")]
                    for line in text.splitlines()]
        else:
            rows = list(csv.reader(io.StringIO(text, newline="")))
        check(f"{fmt} header", rows[0] == ["code", "date", "time", "price", "volume", "value",
                                           "datetime"], repr(rows[0]))
        check(f"{fmt} rows", len(rows) == 1 + len(HOSTILE_TRADES), repr(rows))
        for row, (_, price, volume, time) in zip(rows[1:], HOSTILE_CLOCK_ORDER):
            check(f"{fmt} code", row[0] == HOSTILE_CODE, repr(row))
            check(f"{fmt} date", row[1] == "2017-03-05", repr(row))
            check(f"{fmt} time", row[2] == time, repr(row))
            check(f"{fmt} datetime", row[6] == "2017-03-05T" + time, repr(row))
            check(f"{fmt} price", same_double(row[3], price), f"{row[3]} for {price}")
            check(f"{fmt} volume", same_double(row[4], volume), f"{row[4]} for {volume}")
    # A report over a span: text is the day's report, machine formats list the day in clock order.
    day = run(program, args + ["--report", HOSTILE_CODE, "5/3/2017"], market).stdout
    span = run(program, args + ["--report", HOSTILE_CODE, "4/3/2017..6/3/2017"], market).stdout
    check("span report text is the day's", span == day, repr((span, day)))
    rows = list(csv.reader(io.StringIO(run(program, args + [
        "--format", "csv", "--report", HOSTILE_CODE, "5/3/2017.."], market).stdout.decode(),
        newline="")))
    check("span report csv in clock order", [row[2] for row in rows[1:]] ==
          sorted(time for *_, time in HOSTILE_TRADES), repr(rows))
    out = run(program, args + ["--format", "json", "--report", HOSTILE_CODE, "5/3/2017",
                               "--highest", HOSTILE_CODE, "5/3/2017", "--list"], market)
    lines = out.stdout.decode().splitlines()
    check("json lines: one document per answer", len(lines) == 3, repr(lines))
    report, highest, listing = (json.loads(line) for line in lines)
    check("json code", report["code"] == HOSTILE_CODE)
    for trade, (_, price, volume, time) in zip(report["trades"], HOSTILE_CLOCK_ORDER):
        check("json price", repr(float(trade["price"])) == repr(float(price)), repr(trade))
        check("json volume", float(trade["volume"]) == float(volume), repr(trade))
        check("json time", trade["time"] == time, repr(trade))
    check("json value of 1e308 squared is null", report["trades"][1]["value"] is None)
    check("json highest", highest["price"] == 1e308 and highest["times"] == ["12:15:00"],
          repr(highest))
    check("json list", listing["stocks"][0]["code"] == HOSTILE_CODE, repr(listing))


def seconds_of_day(text_time):
    """The seconds since midnight of a time of the text answers, "1:5:0 PM"."""
    clock, half = text_time.split()
    hour, minute, second = (int(part) for part in clock.split(":"))
    return ((hour % 12) + (12 if half == "PM" else 0)) * 3600 + minute * 60 + second


def check_sample_formats(program, sample):
    """Machine formats agree with the text answers on every trade of one busy day, which they list
    in clock order where the text keeps the stored order."""
    base = ["-d", sample, "-o", "-"]
    text = run(program, base + ["--report", "AXR", "6/3/2017"], sample).stdout.decode()
    text_rows = sorted((line.split(", ") for line in text.splitlines()[1:]),
                       key=lambda row: seconds_of_day(row[2]))
    csv_rows = list(csv.reader(io.StringIO(run(program, base + [
        "--format", "csv", "--report", "AXR", "6/3/2017"], sample).stdout.decode(), newline="")))
    doc = json.loads(run(program, base + ["--format", "json", "--report", "AXR", "6/3/2017"],
                         sample).stdout)
    check("sample rows", len(text_rows) == len(csv_rows) - 1 == len(doc["trades"]) > 100)
    for text_row, csv_row, trade in zip(text_rows, csv_rows[1:], doc["trades"]):
        check("csv agrees with json", float(csv_row[3]) == trade["price"] and
              float(csv_row[4]) == trade["volume"], repr((csv_row, trade)))
        hour, minute, second = (int(part) for part in csv_row[2].split(":"))
        check("csv time is the text's on the 24-hour clock",
              hour * 3600 + minute * 60 + second == seconds_of_day(text_row[2]),
              repr((text_row, csv_row)))
        check("text is the six-digit form", float(text_row[3]) == float("%.6g" % trade["price"]),
              repr((text_row, trade)))
    listing = list(csv.DictReader(io.StringIO(run(program, ["-d", sample, "--format", "csv",
                                                            "--list"], sample).stdout.decode())))
    check("csv list", [row["code"] for row in listing] == ["AXR", "BNQ", "CVL", "DTM", "EGW"] and
          listing[0]["first_date"] == "2017-03-06", repr(listing))
    checked = json.loads(run(program, ["-d", sample, "--format", "json", "--check"], sample).stdout)
    check("json check", checked["clean"] is True and checked["trades_kept"] == 7336, repr(checked))
    check_span_answers(program, sample)
    check_market_bars(program, sample)
    check_span_of_one_day(program, sample)
    unknown = run(program, ["-d", sample, "--format", "json", "--lowest", "NOPE", "6/3/2017"],
                  sample)
    check("unknown code in json: nothing on stdout, status 1",
          unknown.stdout == b"" and unknown.returncode == 1 and
          b"Stock does not exist." in unknown.stderr, repr(unknown))


def check_span_answers(program, sample):
    """A week of the sample market: its 1d bars are its summary rows, the whole market's rows
    chain each close to the next day's prev_close, and a span's report is every day's trades."""
    week = "6/3/2017..10/3/2017"
    fields = ["open", "high", "low", "close", "volume", "value", "vwap"]

    def csv_rows(args):
        out = run(program, ["-d", sample, "-o", "-", "--format", "csv"] + args, sample)
        check(f"{args}: status", out.returncode == 0, out.stderr.decode())
        return list(csv.DictReader(io.StringIO(out.stdout.decode(), newline="")))

    summary = csv_rows(["--summary", "AXR", week])
    bars = csv_rows(["--bars", "AXR", week, "--every", "1d"])
    check("a week is five trading days", [row["date"] for row in summary] ==
          ["2017-03-0%d" % day for day in range(6, 10)] + ["2017-03-10"], repr(summary))
    check("1d bars are the summary rows", len(bars) == len(summary) and all(
        bar[f] == day[f] for bar, day in zip(bars, summary) for f in fields) and all(
        bar["trade_count"] == day["trade_count"] and bar["start"] == "00:00:00" and
        bar["end"] == "23:59:59" for bar, day in zip(bars, summary)), repr((bars, summary)))
    market = csv_rows(["--market", week])
    check("market rows: five stocks, five days", len(market) == 25, repr(market))
    for previous, row in zip(market, market[1:]):
        if previous["code"] == row["code"]:
            check("prev_close is the close before", row["prev_close"] == previous["close"],
                  repr((previous, row)))
    later = csv_rows(["--market", "7/3/2017.."])
    check("prev_close from before the span", later[0]["prev_close"] == market[0]["close"] and
          float(later[0]["change"]) == float(later[0]["close"]) / float(later[0]["prev_close"]) - 1,
          repr((later[0], market[0])))
    busiest = csv_rows(["--list", "--sort", "+trade_count", "--limit", "2"])
    check("--list --sort +trade_count", [row["code"] for row in busiest] == ["DTM", "BNQ"], repr(busiest))
    gainers = csv_rows(["--market", week, "--sort", "change", "--limit", "3"])
    changes = [float(row["change"]) for row in market if row["change"]]
    check("--sort change --limit 3", [float(row["change"]) for row in gainers] ==
          sorted(changes, reverse=True)[:3], repr(gainers))
    report = csv_rows(["--report", "AXR", week])
    check("span report: every trade of the week", len(report) == sum(
        int(row["trade_count"]) for row in summary), f"{len(report)} rows")
    days = [json.loads(line) for line in run(program, [
        "-d", sample, "--format", "json", "--highest", "AXR", week, "--lowest", "AXR", "..6/3/2017"],
        sample).stdout.splitlines()]
    check("span highest: the week's high", days[0]["price"] == max(float(r["high"]) for r in summary)
          and days[0]["from"] == "2017-03-06" and days[1]["from"] is None, repr(days))
    with tempfile.TemporaryDirectory() as work:
        out = run(program, ["-d", sample, "-o", work, "--report", "AXR", week, "--chart", "AXR",
                            "6/3/2017.."], work)
        check("span file names", sorted(os.listdir(work)) == [
            "price-change-AXR-6-3-2017-to-10-3-2017.csv", "price-chart-AXR-from-6-3-2017.svg"],
              repr((out, os.listdir(work))))


def check_market_bars(program, sample):
    """The whole market's bars are each stock's --bars, one after another in code order, in
    every format, full load and lazy, and with --codes only the stocks it lists."""
    codes = ["AXR", "BNQ", "CVL", "DTM", "EGW"]
    for fmt in ("text", "csv", "tsv", "json", "ndjson"):
        for days, width, chosen, load in (("6/3/2017..8/3/2017", "1h", codes, []),
                                          ("7/3/2017", "5m", codes, ["--full"]),
                                          ("9/3/2017..", "1d", ["BNQ", "DTM"], [])):
            args = ["-d", sample, "--format", fmt] + load
            if chosen != codes:
                args += ["--codes", "-"]
            market = subprocess.run(
                [program] + args + ["--market", days, "--every", width], cwd=sample,
                input="\n".join(chosen).encode(), capture_output=True, timeout=60)
            stocks = [run(program, ["-d", sample, "--format", fmt, "--bars", code, days,
                                    "--every=" + width], sample) for code in chosen]
            what = f"--market {days} --every {width} {load} {chosen} in {fmt}"
            check(f"{what}: status", market.returncode == 0 and market.stderr == b"",
                  repr(market))
            if fmt == "json":
                expected = [dict(code=stock["code"], **bar) for out in stocks
                            for stock in [json.loads(out.stdout)] for bar in stock["bars"]]
                rows = json.loads(market.stdout)["rows"]
            elif fmt == "text":  # each table is aligned on its own: compare the cells
                expected = [line.split() for out in stocks
                            for line in out.stdout.decode().splitlines()[1:]]
                rows = [line.split() for line in market.stdout.decode().splitlines()[1:]]
            else:
                header = 1 if fmt in ("csv", "tsv") else 0
                expected = [line for out in stocks for line in out.stdout.splitlines()[header:]]
                rows = market.stdout.splitlines()[header:]
                check(f"{what}: header", market.stdout.splitlines()[:header] ==
                      stocks[0].stdout.splitlines()[:header], repr(market.stdout[:200]))
            check(f"{what}: each stock's bars", rows == expected and len(rows) > len(chosen),
                  repr((rows[:3], expected[:3])))


def check_span_of_one_day(program, sample):
    """A span whose two days are one is that day: every answer to it, files and their names
    included, is the answer to the DATE alone, on a day with trades and on one without."""
    for day in ("6/3/2017", "11/3/2017"):
        for fmt in ("text", "json"):
            answers = []
            for asked in (day, f"{day}..{day}"):
                with tempfile.TemporaryDirectory() as work:
                    out = run(program, ["-d", sample, "-o", work, "--format", fmt] + [
                        word for option in ("--highest", "--lowest", "--report", "--summary",
                                            "--chart") for word in (option, "AXR", asked)] +
                        ["--market", asked, "--bars", "AXR", asked, "--every", "1h"], work)
                    files = {name: open(os.path.join(work, name), "rb").read()
                             for name in sorted(os.listdir(work))}
                    answers.append((out.stdout.replace(work.encode(), b"WORK"),
                                    out.stderr, out.returncode,
                                    files))
            check(f"{day}..{day} in {fmt} is {day}", answers[0] == answers[1], repr(answers))


def check_one_table_per_run(program, sample):
    """csv and tsv answers of one kind share one header; ndjson rows are the csv rows as flat
    objects; --no-header leaves the header row out."""
    base = ["-d", sample, "-o", "-"]
    summaries = ["--summary", "AXR", "6/3/2017", "--summary", "BNQ", "6/3/2017", "--summary", "CVL"]
    out = run(program, base + ["--format", "csv"] + summaries, sample)
    rows = list(csv.DictReader(io.StringIO(out.stdout.decode(), newline="")))
    check("three summaries: status", out.returncode == 0, out.stderr.decode())
    check("three summaries: one header, then 1 + 1 + 15 rows",
          [row["code"] for row in rows] == ["AXR", "BNQ"] + ["CVL"] * 15, repr(rows[:3]))
    check("three summaries: every row's numbers read as numbers",
          all(float(row["vwap"]) > 0 and int(row["trade_count"]) > 0 for row in rows), repr(rows))
    # A span's answer stands under the header of the day's.
    out = run(program, base + ["--format", "csv", "--lowest", "BNQ", "6/3/2017..7/3/2017",
                               "--lowest", "AXR", "6/3/2017"], sample)
    rows = list(csv.reader(io.StringIO(out.stdout.decode(), newline="")))
    check("a span and a day: one header", out.returncode == 0 and
          [row for row in rows if row[0] == "code"] == [rows[0]] and rows[-1][0] == "AXR",
          repr((out, rows)))
    for fmt in ("csv", "tsv"):
        whole = run(program, base + ["--format", fmt] + summaries, sample).stdout
        bare = run(program, base + ["--format", fmt, "--no-header"] + summaries, sample).stdout
        check(f"{fmt} --no-header: the rows alone", bare == whole.split(b"\n", 1)[1], repr(bare))

    # Every answer that has rows, in one run: ndjson holds each as its csv rows.
    answers = [summaries, ["--highest", "AXR", "6/3/2017"], ["--report", "BNQ", "8/3/2017"],
               ["--list"], ["--list", "DTM"], ["--check"]]
    lines = run(program, base + ["--format", "ndjson"] + [word for answer in answers
                                                          for word in answer], sample).stdout
    objects = [json.loads(line) for line in lines.decode().splitlines()]
    check("ndjson: flat objects", all(not isinstance(value, (dict, list))
                                      for row in objects for value in row.values()))
    expected = []
    for answer in answers:
        table = list(csv.DictReader(io.StringIO(run(program, base + ["--format", "csv"] + answer,
                                                    sample).stdout.decode(), newline="")))
        expected += table
    check("ndjson: as many objects as csv rows", len(objects) == len(expected),
          f"{len(objects)} for {len(expected)}")
    for row, table_row in zip(objects, expected):
        check("ndjson: the csv header's names", list(row) == list(table_row),
              repr((row, table_row)))
        for key, value in row.items():
            text = table_row[key]
            same = (value is None and text == "" or isinstance(value, bool) or
                    isinstance(value, str) and value == text or
                    isinstance(value, (int, float)) and not isinstance(value, bool) and
                    float(text) == value)
            check(f"ndjson {key}: the csv value", same, repr((value, text)))


# (arguments, status, what standard error says); {market} is the sample market. Every message
# of the parser is held in full by tests/unit/command_line_test.cpp; a line of each kind here
# shows that the program refuses it before it loads or writes anything, beside the checks that
# look at folders and at several answers at once.
WRONG_COMMAND_LINES = [
    (["--highest", "AXR", "2024-01-02"], 2, "'2024-01-02' is not a date (day/month/year)"),
    (["--format", "xml", "--list"], 2, "invalid format 'xml' for --format"),
    (["-d", "typo", "--list"], 2, "cannot load the market from 'typo': no such folder"),
    (["-d", "{market}/code_index.txt", "--list"], 2, "'{market}/code_index.txt': not a folder"),
    (["-d", "", "--list"], 2, "option '-d' needs a folder name"),
    (["--report", "AXR", "6/3/2017", "--report", "BNQ", "06/03/2017"], 2,
     "two answers would write price-change-6-3-2017.csv; nothing was written"),
    (["--list", ""], 1, ""),
    (["--chart", "AXR", "6/3/2017", "--chart", "AXR", "06/03/2017"], 2,
     "two answers would write price-chart-AXR-6-3-2017.svg"),
    (["--chart", "NOPE"], 1, ""),
    (["--format", "csv", "--summary", "NOPE"], 1, "'NOPE': Stock does not exist."),
    (["--market"], 2, "option '--market' needs a date"),
    (["--bars", "AXR", "6/3/2017", "--every", "90"], 2, "invalid width '90' for --every"),
    (["--list", "--every", "5m"], 2, "option '--every' comes right after the DATE of --bars"),
    (["--market", "6/3/2017", "--sort", "colour"], 2,
     "unknown field 'colour' for --sort with --market"),
    (["--highest", "AXR", "6/3/2017", "--sort", "close"], 2,
     "option '--sort' orders the rows of --list, --summary, --market or --bars"),
    (["--market", "6/3/2017", "--limit", "-1"], 2, "invalid row count '-1' for --limit"),
    (["--report", "AXR", "6/3/2017..7/3/2017", "--report", "AXR", "06/03/2017..07/03/2017"], 2,
     "two answers would write price-change-AXR-6-3-2017-to-7-3-2017.csv"),
    # csv and tsv hold one table: answers of other columns on standard output are refused.
    (["--format", "csv", "--summary", "AXR", "--list"], 2,
     "--summary AXR and --list write different columns, and csv holds one table per run: "
     "ask for them in separate runs"),
    (["--format", "tsv", "--list", "--list", "AXR"], 2,
     "--list and --list AXR write different columns, and tsv holds"),
    (["--format", "csv", "-o", "-", "--highest", "AXR", "6/3/2017", "--report", "AXR",
      "6/3/2017"], 2, "--highest AXR and --report AXR write different columns"),
    (["--format", "csv", "--check", "--plot", "AXR"], 2,
     "--plot AXR draws a picture, not data, and csv cannot hold it beside --check"),
    # A picture beside data would break json and ndjson too; alone it is the run's answer.
    (["--format", "ndjson", "--plot", "AXR", "6/3/2017", "--summary", "AXR", "6/3/2017"], 2,
     "--plot AXR draws a picture, not data, and ndjson cannot hold it beside --summary AXR: "
     "ask for them in separate runs"),
    (["--format", "json", "-o", "-", "--summary", "AXR", "--chart", "AXR", "6/3/2017"], 2,
     "--chart AXR draws a picture, not data, and json cannot hold it beside --summary AXR"),
    (["--format", "csv", "--market", "6/3/2017", "--summary", "AXR"], 2,
     "--market and --summary AXR write different columns"),
    (["--format", "tsv", "--summary", "AXR", "--bars", "AXR", "6/3/2017"], 2,
     "--summary AXR and --bars AXR write different columns"),
    (["--plot", "AXR", "--average", "0"], 2,
     "invalid day count '0' for --average: a whole number from 1 up"),
    # The list of --codes is read before loading: one that cannot be read is a wrong line.
    (["--codes", "{market}/none.txt", "--list"], 2, "cannot read the codes of --codes from"),
    (["--codes", "{market}", "--list"], 2, "from {market}: Is a directory"),
]


def check_wrong_command_lines(program, sample):
    with tempfile.TemporaryDirectory() as work:
        for args, status, message in WRONG_COMMAND_LINES:
            args = [arg.replace("{market}", sample) for arg in args]
            out = run(program, ["-d", sample] + args if args[0] != "-d" else args, work)
            said = out.stderr.decode()
            check(f"{args}: status", out.returncode == status, f"{out.returncode}: {said}")
            check(f"{args}: message", message.replace("{market}", sample) in said, said)
            check(f"{args}: nothing written", os.listdir(work) == [], repr(os.listdir(work)))
        # A report file has its format's extension; "Output written" is no data, so it goes to
        # standard error.
        out = run(program, ["-d", sample, "--format", "json", "--report", "AXR", "6/3/2017"], work)
        check("json report file", out.returncode == 0 and out.stdout == b"" and
              os.listdir(work) == ["price-change-6-3-2017.json"], repr((out, os.listdir(work))))
        with open(os.path.join(work, "price-change-6-3-2017.json")) as report:
            check("json report file parses", json.load(report)["code"] == "AXR")
        # A report in a file of its own is a table of its own, beside the one of standard output.
        os.remove(os.path.join(work, "price-change-6-3-2017.json"))
        out = run(program, ["-d", sample, "--format", "csv", "--report", "AXR", "6/3/2017",
                            "--summary", "AXR", "6/3/2017", "--highest", "AXR", "6/3/2017"], work)
        check("two tables beside a file answer are refused", out.returncode == 2, repr(out))
        out = run(program, ["-d", sample, "--format", "csv", "--no-header", "--report", "AXR",
                            "6/3/2017", "--summary", "AXR", "6/3/2017"], work)
        with open(os.path.join(work, "price-change-6-3-2017.csv")) as report:
            first = report.readline()
        check("a file answer beside a table: status", out.returncode == 0, repr(out))
        check("a file answer beside a table: --no-header in both",
              out.stdout.startswith(b"AXR,2017-03-06,") and first.startswith("AXR,2017-03-06,"),
              repr((out.stdout, first)))


# A market whose one code begins with '-', beside a folder that `-d` would take from it.
DASH_CODE = "-dash"
# (arguments after -d MARKET, standard output, status): --list=CODE takes any code; --list CODE
# only one that is no option.
LIST_CODE_CASES = [
    (["--list=-dash"], "1/1/2020  1\n", 0),
    (["--list=", "--list"], "Stock does not exist.\n-dash  1  1/1/2020  1/1/2020  1\n", 1),
    (["--list", "--list=-dash"], "-dash  1  1/1/2020  1/1/2020  1\n1/1/2020  1\n", 0),
    (["--list", "-dash"], "", 2),  # -d ash after -d MARKET: no folder ash in the working folder
]


def check_list_codes(program):
    with tempfile.TemporaryDirectory() as work:
        market = os.path.join(work, "market")
        write_market(market, {DASH_CODE: {"a.csv": ["1/1/2020 9:01:00 AM,12.5,1"]}})
        for args, stdout, status in LIST_CODE_CASES:
            out = run(program, ["-d", market] + args, work)
            check(f"{args}: output", out.stdout.decode() == stdout, repr(out))
            check(f"{args}: status", out.returncode == status, repr(out))


# Codes that a careless reader of the list would split, take for an option or trim.
CHOSEN_TRADES = ["5/3/2017 12:00:00 AM,1,100", "5/3/2017 9:29:59 AM,2,99",
                 "5/3/2017 9:30:00 AM,3,100", "5/3/2017 9:59:59 AM,4,100",
                 "5/3/2017 10:00:00 AM,5,100", "5/3/2017 12:30:00 PM,6,100"]
CODES_FILE = "X,Y\"Z\tW\r\n\n-dash\nABSENT\n-dash\n"
# (arguments after -d MARKET, the rows of standard output, status); csv rows whole without the
# header, code and date; a run with --codes reads CODES_FILE as a file and on standard input.
CHOSEN_CASES = [
    # At FROM is in, at TO out; 12:00 AM is midnight, 12:30 PM after noon.
    (["--report", "ONE", "5/3/2017", "--between", "9:30..10:00"],
     ["09:30:00,3,100,300", "09:59:59,4,100,400"], 0),
    (["--report", "ONE", "5/3/2017", "--between", "12:00 AM..9:30 AM"],
     ["00:00:00,1,100,100", "09:29:59,2,99,198"], 0),
    (["--report", "ONE", "5/3/2017", "--between", "12:30 PM..24:00"], ["12:30:00,6,100,600"], 0),
    (["--report", "ONE", "5/3/2017", "--between", "10:00..12:30"], ["10:00:00,5,100,500"], 0),
    # At least N shares: N itself is in.
    (["--report", "ONE", "5/3/2017", "--min-volume", "100", "--between", "9:00..10:00"],
     ["09:30:00,3,100,300", "09:59:59,4,100,400"], 0),
    (["--summary", "ONE", "5/3/2017", "--min-volume", "100.5"],
     [",,,,0,0,,0,,"], 0),
    # The listed codes a market has, each once, in code order; the one it lacks is told.
    (["--list", "--codes", "CODES"], ["-dash,1,2017-03-05,2017-03-05,1",
                                      '"X,Y""Z\tW",1,2017-03-05,2017-03-05,1'], 1),
    (["--market", "5/3/2017", "--min-volume", "2", "--codes", "CODES"],
     ['"X,Y""Z\tW",2017-03-05,8,8,8,8,2,16,8,1,12:00:00,12:00:00,,,'], 1),
]


def check_chosen_trades_and_codes(program):
    with tempfile.TemporaryDirectory() as work:
        market = os.path.join(work, "market")
        write_market(market, {"ONE": {"a.csv": CHOSEN_TRADES},
                              "-dash": {"a.csv": ["5/3/2017 9:00:00 AM,7,1"]},
                              HOSTILE_CODE: {"a.csv": ["5/3/2017 12:00:00 PM,8,2"]}})
        codes = os.path.join(work, "codes.txt")
        with open(codes, "w", newline="") as listed:
            listed.write(CODES_FILE)
        for args, rows, status in CHOSEN_CASES:
            for kind in (["--full"], [], ["--lazy"]):
                for source in ([codes, None] if "CODES" in args else [None]):
                    asked = ["-d", market, "--format", "csv", "--no-header", "-o", "-"] + kind + [
                        (source or "-") if arg == "CODES" else arg for arg in args]
                    out = subprocess.run([program] + asked, cwd=work, capture_output=True,
                                         timeout=60, input=CODES_FILE.encode())
                    said = out.stderr.decode()
                    # A report's rows without their code, date and datetime, a summary's
                    # without the code and date.
                    got = [line.split(",", 2)[2] if "--summary" in args else
                           line.split(",", 2)[2].rsplit(",", 1)[0] if "--report" in args
                           else line for line in out.stdout.decode("utf-8").splitlines()]
                    check(f"{asked}: rows", got == rows, repr((got, said)))
                    check(f"{asked}: status", out.returncode == status, said)
                    told = said.count("'ABSENT' of --codes: Stock does not exist.")
                    check(f"{asked}: absent told once", told == (1 if status else 0), said)
        # The check tells of the listed codes' files alone, ONE's left unread.
        for kind in (["--full"], [], ["--lazy"]):
            out = run(program, ["-d", market, "--check", "--codes", codes] + kind, work)
            said = out.stderr.decode()
            check(f"{kind} check of the listed codes", "Sales indexes read: 2\n" in
                  out.stdout.decode() and "Trades kept: 2 " in out.stdout.decode(), repr(out))
            check(f"{kind} check tells the absent code", out.returncode == 1 and said.count(
                "'ABSENT' of --codes: Stock does not exist.") == 1, said)
        # A file answer of a window says it in its name.
        out = run(program, ["-d", market, "--report", "ONE", "5/3/2017", "--between",
                            "9:30:15 AM..16:00"], work)
        check("a window's report file", os.path.exists(
            os.path.join(work, "price-change-5-3-2017-093015-1600.csv")), repr(out))


# One stock of three trading days, the first of three trades over two minutes.
GAP_TRADES = ["6/3/2017 10:00:10 AM,30,10", "6/3/2017 10:00:50 AM,31,10",
              "6/3/2017 10:01:05 AM,30,20", "7/3/2017 10:00:00 AM,31,10",
              "8/3/2017 10:00:00 AM,40,1"]
# (arguments after -d MARKET, the rows of standard output after its header): csv rows whole, text
# rows by their words, as their widths follow the header's.
GAP_ANSWER_CASES = [
    # One day of --market is that day alone, though the stock trades after it; the change has six
    # significant digits in text, every digit of the double in csv.
    (["--market", "7/3/2017"], [["GAP", "7/3/2017", "31", "31", "31", "31", "10", "310", "31", "1",
                                 "30", "0.0333333", "0.0333333"]]),
    (["--format", "csv", "--market", "7/3/2017"],
     ["GAP,2017-03-07,31,31,31,31,10,310,31,1,10:00:00,10:00:00,30,0.03333333333333344,0.03333333333333344"]),
    # A table without rows is its header alone.
    (["--market", "9/3/2017"], []),
    (["--format", "csv", "--bars", "GAP", "9/3/2017"], []),
    # Bars are a minute wide unless --every says otherwise.
    (["--bars", "GAP", "6/3/2017"],
     [["GAP", "6/3/2017", "10:0:0", "AM", "10:0:59", "AM", "30", "31", "30", "31", "20", "610",
       "30.5", "2"],
      ["GAP", "6/3/2017", "10:1:0", "AM", "10:1:59", "AM", "30", "30", "30", "30", "20", "600",
       "30", "1"]]),
    # An extreme is a row per time at it; a day without trades, one row without a price.
    (["--format", "csv", "--highest", "GAP", "6/3/2017"], ["GAP,2017-03-06,highest,31,10:00:50"]),
    (["--format", "csv", "--highest", "GAP", "9/3/2017"], ["GAP,2017-03-09,highest,,"]),
]


def check_gap_answers(program):
    with tempfile.TemporaryDirectory() as market:
        write_market(market, {"GAP": {"a.csv": GAP_TRADES}})
        for args, rows in GAP_ANSWER_CASES:
            out = run(program, ["-d", market] + args, market)
            lines = out.stdout.decode().splitlines()
            check(f"{args}: status", out.returncode == 0, out.stderr.decode())
            check(f"{args}: a header", lines[:1] and lines[0].startswith("code"), repr(lines))
            shown = lines[1:] if "csv" in args else [line.split() for line in lines[1:]]
            check(f"{args}: rows", shown == rows, repr(lines))


# (code length, chart written, what standard error says): the all-days chart of a code of n bytes
# is named by 16 bytes more, up to the 255 bytes of a name that Linux file systems allow.
LONG_NAME_CASES = [
    (229, True, ""),
    (239, True, ""),
    (240, False, "stockmarket: cannot write out/price-chart-%s.svg: File name too long\n"),
]


def check_long_chart_names(program):
    with tempfile.TemporaryDirectory() as work:
        os.mkdir(os.path.join(work, "out"))
        codes = ["A" * length for length, _, _ in LONG_NAME_CASES]
        write_market(work, {code: {"a.csv": ["6/3/2017 9:01:00 AM,12.5,1"]} for code in codes})
        for (length, written, stderr), code in zip(LONG_NAME_CASES, codes):
            name = "price-chart-%s.svg" % code
            out = run(program, ["-o", "out", "--chart", code], work)
            said = ("Output written to %s\n" if written else "Error: Could not write %s.\n") % name
            check(f"chart of a {length}-byte code: output", out.stdout.decode() == said,
                  repr(out.stdout[-40:]))
            check(f"chart of a {length}-byte code: status", out.returncode == (0 if written else 1))
            check(f"chart of a {length}-byte code: why", out.stderr.decode() == (
                stderr % code if stderr else ""), repr(out.stderr[-60:]))
            check(f"chart of a {length}-byte code: file", os.path.exists(
                os.path.join(work, "out", name)) == written and
                len(os.listdir(os.path.join(work, "out"))) == sum(
                    w for l, w, _ in LONG_NAME_CASES if l <= length), repr(os.listdir(work)))


# Trades on dates that no calendar has, beside and between real ones: ABC's 0/0/0, 31/2/2017 and
# 1/1/10000 sort between and beyond its calendar days by their numbers; XYZ trades on 31/2/2017 alone.
OFF_CALENDAR_MARKET = {
    "ABC": {"a.csv": ["00/00/0000 10:00:00 AM,5,100", "28/02/2017 10:00:00 AM,10,100",
                      "31/02/2017 10:00:00 AM,20,100", "01/03/2017 10:00:00 AM,30,100",
                      "01/01/10000 10:00:00 AM,40,100"]},
    "XYZ": {"a.csv": ["31/02/2017 11:00:00 AM,7,1"]},
}
# (arguments, in csv; a column; its fields down the rows): a span holds only calendar days, open
# ends included, and a date of no calendar is no day before another; without a date every stored
# day is still there.
OFF_CALENDAR_CASES = [
    (["--market", "28/2/2017..1/3/2017"], "date", ["2017-02-28", "2017-03-01"]),
    (["--market", "28/2/2017..1/3/2017"], "prev_close", ["", "10"]),
    (["--market", "1/3/2017"], "prev_close", ["10"]),
    (["--summary", "ABC", "..31/12/9999"], "date", ["2017-02-28", "2017-03-01"]),
    (["--summary", "ABC", "1/1/0001.."], "date", ["2017-02-28", "2017-03-01"]),
    (["--bars", "ABC", "28/2/2017..", "--every", "1d"], "close", ["10", "30"]),
    (["--report", "ABC", "..1/3/2017"], "price", ["10", "30"]),
    (["--highest", "ABC", "1/1/0001.."], "price", ["30"]),
    (["--lowest", "ABC", "..31/12/9999"], "price", ["10"]),
    (["--summary", "ABC"], "date", ["0/0/0", "2017-02-28", "31/2/2017", "2017-03-01", "1/1/10000"]),
]
# (arguments, in text; the line on standard error): an answer of rows that finds no trade is its
# header alone, with status 0, and says so; the forms for programs say nothing.
NO_TRADE_CASES = [
    (["--summary", "ABC", "2/3/2017.."], "'ABC': no trades from 2/3/2017 on"),
    (["--summary", "XYZ", "1/2/2017..1/3/2017"], "'XYZ': no trades from 1/2/2017 to 1/3/2017"),
    (["--bars", "ABC", "2/3/2017"], "'ABC': no trades on 2/3/2017"),
    (["--market", "..27/2/2017"], "no stock has trades up to 27/2/2017"),
    (["--report", "ABC", "2/3/2017", "-o", "-"], "'ABC': no trades on 2/3/2017"),
    (["--report", "XYZ", "..1/3/2017", "-o", "-"], "'XYZ': no trades up to 1/3/2017"),
    (["--format", "csv", "--market", "2/3/2017"], None),
]


def check_days_off_the_calendar(program):
    with tempfile.TemporaryDirectory() as work:
        write_market(work, OFF_CALENDAR_MARKET)
        for load in (["--full"], ["--lazy"]):
            for args, column, fields in OFF_CALENDAR_CASES:
                out = run(program, load + ["-o", "-", "--format", "csv"] + args, work)
                rows = list(csv.DictReader(io.StringIO(out.stdout.decode(), newline="")))
                check(f"{load + args}: {column}", out.returncode == 0 and
                      [row[column] for row in rows] == fields, repr(out))
            for args, said in NO_TRADE_CASES:
                out = run(program, load + args, work)
                check(f"{load + args}: header alone", out.returncode == 0 and
                      out.stdout.count(b"\n") == 1, repr(out))
                check(f"{load + args}: said", out.stderr.decode() ==
                      ("stockmarket: " + said + "\n" if said else ""), repr(out.stderr))
            checked = json.loads(run(program, load + ["--format", "json", "--check"], work).stdout)
            check(f"{load}: trades on no calendar day", checked["trades_kept"] == 6 and
                  checked.get("trades_on_no_calendar_day") == 4, repr(checked))
        plot = run(program, ["--plot", "ABC", "28/2/2017..1/3/2017", "--ascii"], work).stdout
        check("plot of a span", plot.startswith(
            b"ABC  daily candles 28/2/2017 to 1/3/2017  (2 days)\n"), repr(plot))
        # A span that holds one trading day counts it in the singular, in the plot and the chart.
        plot = run(program, ["--plot", "ABC", "1/3/2017..5/3/2017", "--ascii"], work).stdout
        check("plot of a span of one trading day", plot.startswith(
            b"ABC  daily candles 1/3/2017 to 1/3/2017  (1 day)\n"), repr(plot))
        chart = run(program, ["-o", "-", "--chart", "ABC", "1/3/2017..5/3/2017"], work).stdout
        check("chart of a span of one trading day", b">1 trading day<" in chart, repr(chart))
        for span in ("1/2/2017..1/3/2017", "2/3/2017.."):
            plot = run(program, ["--plot", "XYZ", span, "--ascii"], work).stdout
            check(f"plot of {span} without trades", plot == b"XYZ  daily candles\nNo trades\n",
                  repr(plot))
            chart = run(program, ["-o", "-", "--chart", "XYZ", span], work).stdout
            check(f"chart of {span} without trades", b">No trades<" in chart, repr(chart))
        menu = subprocess.run([program], cwd=work, input=b"1\nXYZ\n31/2/2017\n5\n",
                              capture_output=True, timeout=60)
        check("the menu's day of no calendar", b"Highest price: 7\n" in menu.stdout, repr(menu))


def check_plot_characters(program, sample):
    """A plot is drawn in braille where the locale speaks UTF-8 (tests/set_up.sh makes sure of
    C.UTF-8), in ASCII elsewhere and with --ascii."""
    for locale, args, braille in (("C.UTF-8", [], True), ("C", [], False),
                                  ("C.UTF-8", ["--ascii"], False)):
        env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k != "LANG"}
        env["LC_ALL"] = locale
        out = run(program, ["-d", sample, "--plot", "AXR", "6/3/2017"] + args, sample, env)
        text = out.stdout.decode("utf-8")
        drawn = any(0x2800 <= ord(c) <= 0x28FF for c in text)
        check(f"plot under LC_ALL={locale} {args}: braille {braille}",
              out.returncode == 0 and drawn == braille and
              (braille or all(ord(c) < 128 for c in text)), text[:300])


def main():
    program, sample = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    with tempfile.TemporaryDirectory() as market:
        write_hostile_market(market)
        check_hostile_formats(program, market)
    check_sample_formats(program, sample)
    check_one_table_per_run(program, sample)
    check_wrong_command_lines(program, sample)
    check_list_codes(program)
    check_gap_answers(program)
    check_chosen_trades_and_codes(program)
    check_long_chart_names(program)
    check_plot_characters(program, sample)
    check_days_off_the_calendar(program)
    for failure in FAILURES:
        print("FAILED:", failure)
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
