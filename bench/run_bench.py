#!/usr/bin/env python3
"""End-to-end benchmark of the stockmarket program: load time, peak memory and query costs.

Usage: [STOCKMARKET_BENCH_LARGE=DIR] run_bench.py BUILD_DIR [--runs N] [--quick] [--json FILE]
       [--timeout SECONDS] [--query-bench BINARY]

BUILD_DIR holds `stockmarket` and `tools/make_market`. The markets are generated once under
BUILD_DIR/bench-data/ and kept while their stamp file matches the generator and its options. Every
run of the program starts in a market's folder and reads its menu answers from stdin; a run's time
is start to exit, and a query's cost is the median of runs with the query minus the median of runs
that only load and exit, taken in alternation. With STOCKMARKET_BENCH_LARGE set, a market of
100,000,000 trades is written into that folder once and measured loaded whole and with --lazy.
Prints the machine, the date and one table with the target of each row beside it.
"""

import argparse
import datetime
import glob
import hashlib
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

# market, the wide markets and the large one: (stocks, days, trades a day, sales files a stock).
FULL = {"market": (100, 50, 1000, 5), "busy": 1_000_000, "scaling": (10_000, 100_000, 1_000_000),
        "wide": {"codes": (100_000, 1, 3, 1), "files": (10_000, 100, 2, 100)},
        "large": (10_000, 10, 1000, 5)}
QUICK = {"market": (20, 25, 1000, 5), "busy": 100_000, "scaling": (1_000, 10_000, 100_000),
         "wide": {"codes": (10_000, 1, 3, 1), "files": (1_000, 100, 2, 100)},
         "large": (1_000, 10, 1000, 5)}
# The large market (100,000,000 trades, 3.2 GB of files) is written only into the folder this
# variable names, and kept there for later runs; without it its rows are skipped.
LARGE_VARIABLE = "STOCKMARKET_BENCH_LARGE"


class Run:
    """One finished process: wall seconds, peak resident bytes and what it printed."""

    def __init__(self, seconds, peak, output):
        self.seconds, self.peak, self.output = seconds, peak, output


# A child's ru_maxrss includes its parent's size when it was forked, so os.wait4 on a child of this
# (some 20 MB) script hides smaller peaks, such as an empty market's. GNU time forks the program
# from a process of its own small size and reports the peak exactly; without it, wait4 it is.
def find_gnu_time():
    try:
        version = subprocess.run(["/usr/bin/time", "--version"], capture_output=True, text=True)
        return "/usr/bin/time" if "GNU" in version.stdout + version.stderr else None
    except OSError:
        return None


GNU_TIME = find_gnu_time()


def run(args, cwd, stdin_text, timeout, keep_output=True):
    """Runs args in cwd with stdin_text as input; fails loudly on a hang or a non-zero exit."""
    with tempfile.TemporaryFile() as out, tempfile.NamedTemporaryFile("r") as peak_file:
        command = [GNU_TIME, "-f", "%M", "-o", peak_file.name, *args] if GNU_TIME else args
        start = time.perf_counter()
        proc = subprocess.Popen(command, cwd=cwd, stdin=subprocess.PIPE,
                                stdout=out if keep_output else subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, start_new_session=True)
        killer = threading.Timer(timeout, os.killpg, (proc.pid, signal.SIGKILL))
        killer.start()
        try:
            proc.stdin.write(stdin_text.encode())
            proc.stdin.close()
        except BrokenPipeError:
            pass
        _, status, usage = os.wait4(proc.pid, 0)  # this child's own rusage, not all children's
        seconds = time.perf_counter() - start
        killer.cancel()
        proc.returncode = os.waitstatus_to_exitcode(status)
        if proc.returncode != 0:
            sys.exit(f"run_bench: {' '.join(args)} in {cwd} ended with status {proc.returncode}"
                     + (f" (killed after {timeout} s)" if seconds >= timeout else ""))
        peak_kb = int(peak_file.read().split()[-1]) if GNU_TIME else usage.ru_maxrss
        out.seek(0)
        return Run(seconds, peak_kb * 1024, out.read().decode(errors="replace"))


def generate(make_market, folder, options, by_options_only=False):
    """Writes a market into folder unless its stamp shows it was written the same way already:
    by the same generator binary with the same options, or with the same options alone when
    by_options_only (for the large market, which a rebuilt generator need not write again)."""
    stamp = {"options": options}
    if not by_options_only:
        with open(make_market, "rb") as binary:
            stamp["generator"] = hashlib.sha256(binary.read()).hexdigest()
    stamp = json.dumps(stamp)
    stamp_file = os.path.join(folder, ".stamp")
    if os.path.exists(stamp_file) and open(stamp_file).read() == stamp:
        return
    shutil.rmtree(folder, ignore_errors=True)
    subprocess.run([make_market, *options, folder], check=True)
    with open(stamp_file, "w") as out:
        out.write(stamp)


def sales_files(folder):
    """The sales files the program reads, relative to the market folder, in index order."""
    names = []
    for code in open(os.path.join(folder, "code_index.txt")).read().split():
        names += [os.path.join(code, name)
                  for name in open(os.path.join(folder, code, "sales_index.txt")).read().split()]
    return names


def busy_day(folder):
    """The busy stock's code and date: first code, last sales file, date of its first trade."""
    code = open(os.path.join(folder, "code_index.txt")).readline().strip()
    last = open(os.path.join(folder, code, "sales_index.txt")).read().split()[-1]
    with open(os.path.join(folder, code, last)) as sales:
        return code, [sales.readline() for _ in range(3)][2].split()[0]


def remove_reports(folder):
    for name in glob.glob(os.path.join(folder, "price-change-*.csv*")):
        os.remove(name)


def check(result, option):
    """A query that found no trades would time nothing: make sure it answered for real."""
    wanted = {1: "Highest price: ", 2: "Lowest price: ", 3: "Output written to "}[option]
    if wanted not in result.output or wanted + "-1\n" in result.output:
        sys.exit(f"run_bench: option {option} found no trades:\n{result.output[-500:]}")


def median_time(results):
    return statistics.median(r.seconds for r in results)


def median_peak(results):
    return statistics.median(r.peak for r in results)


class Bench:
    def __init__(self, build, runs, timeout):
        self.program = os.path.abspath(os.path.join(build, "stockmarket"))
        self.runs, self.timeout = runs, timeout

    def load(self, folder, threads):
        """Load-only runs with `-j threads`, or with the program's default when threads is None."""
        args = [self.program] + ([] if threads is None else ["-j", str(threads)])
        run(args, folder, "5\n", self.timeout)  # warms the page cache
        return [run(args, folder, "5\n", self.timeout) for _ in range(self.runs)]

    def queries(self, folder, options):
        """Alternates load-only runs and runs of each option; returns the runs by option, 0 for
        the load-only runs."""
        code, date = busy_day(folder)
        inputs = {0: "5\n", **{o: f"{o}\n{code}\n{date}\n5\n" for o in options}}
        args = [self.program, "-j", "1"]
        results = {o: [] for o in inputs}
        for round_ in range(self.runs + 1):  # round 0 warms up
            for option, text in inputs.items():
                result = run(args, folder, text, self.timeout)
                remove_reports(folder)
                if option:
                    check(result, option)
                if round_:
                    results[option].append(result)
        return results


def limit(tool, folder, names, runs, timeout):
    """Median seconds of a plain tool reading every sales file, a floor for loading them."""
    args = [tool, *names]
    run(args, folder, "", timeout, keep_output=False)
    return statistics.median(run(args, folder, "", timeout, keep_output=False).seconds
                             for _ in range(runs))


def over_cat(bench, folder, threads, names, opts):
    """The median, over rounds of one cat of the sales files and then one load with `threads`,
    of the load's time over cat's: the two side by side, so that both meet the same load of a
    shared machine."""
    ratios = []
    for round_ in range(opts.runs + 1):  # round 0 warms up
        cat = run(["cat", *names], folder, "", opts.timeout, keep_output=False)
        load = run([bench.program, "-j", str(threads)], folder, "5\n", opts.timeout)
        if round_:
            ratios.append(load.seconds / cat.seconds)
    return statistics.median(ratios)


def cost(query_runs, load_runs):
    """A query's seconds, median minus median, and the noise band of that difference: twice the
    standard error of a median of each set, about a 95% band."""
    spread = sum(statistics.variance(r.seconds for r in runs) / len(runs)
                 for runs in (query_runs, load_runs) if len(runs) > 1)
    return median_time(query_runs) - median_time(load_runs), 2 * 1.25 * spread ** 0.5


def verdict(value, target, noise):
    """Met or missed only when the noise band around the value lies wholly on one side."""
    if target is None:
        return ""
    if value is None:
        return "n/a (below noise)"
    if value + (noise or 0) <= target:
        return "met"
    if value - (noise or 0) > target:
        return "missed"
    return "unclear (noise)"


def in_process_rows(binary, runs):
    """The three queries on days of 10^4 to 10^6 trades, timed inside one loaded program by the
    micro benchmarks (median wall time of `runs` repetitions), so no load is subtracted."""
    result = subprocess.run([binary, "--benchmark_filter=^BM_(HighestPrice|LowestPrice|"
                             "PriceChangeReport)/|^BM_(ReportAs|ReportFileAs)"
                             "(Text|Csv|Json|Ndjson)/trades:1000000/|"
                             "^BM_(DaySummary|Bars|PriceEnvelope|SvgDayChart|"
                             "SvgDayChartFile)/trades:1000000/",
                             f"--benchmark_repetitions={max(runs, 3)}",
                             "--benchmark_report_aggregates_only=true",
                             "--benchmark_format=json"], capture_output=True, check=True,
                            text=True)
    medians = {}
    for entry in json.loads(result.stdout)["benchmarks"]:
        if entry.get("aggregate_name") == "median":
            name, size = entry["run_name"].split("/real_time")[0].split("/trades:")
            scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[entry["time_unit"]]
            medians[(name, int(size))] = entry["real_time"] * scale
    rows = []
    largest = max(size for name, size in medians if name == "BM_HighestPrice")
    for option, name in ((1, "BM_HighestPrice"), (2, "BM_LowestPrice")):
        rows.append((f"option {option} in process, busy day of {largest:,}",
                     medians[(name, largest)] * 1e3, "ms", 20, None))
    sizes = sorted(size for name, size in medians if name == "BM_PriceChangeReport")
    for size in sizes:
        rows.append((f"option 3 in process, day of {size:,}",
                     medians[("BM_PriceChangeReport", size)] / size * 1e9, "ns/trade",
                     300 if size == largest else None, None))
    for small, large in zip(sizes, sizes[1:]):
        rows.append((f"option 3 in process, step {small:,} -> {large:,}",
                     medians[("BM_PriceChangeReport", large)] /
                     medians[("BM_PriceChangeReport", small)], "x", 11, None))

    # The report in the four formats at a million trades: the writer alone into memory, then the
    # file written and synced; the machine formats should cost at most half again the text's.
    # An ndjson file holds the code and the date in every line, twice the text's bytes, so its
    # file is bound by the disk rather than by the writer and has no target of its own.
    million = 1_000_000
    for kind, what in (("ReportAs", "report writer alone"), ("ReportFileAs", "report file")):
        text = medians[(f"BM_{kind}Text", million)]
        rows.append((f"{what}, text, day of {million:,}", text * 1e3, "ms", None, None))
        for name in ("Csv", "Json", "Ndjson"):
            seconds = medians[(f"BM_{kind}{name}", million)]
            rows.append((f"{what}, {name.lower()}, day of {million:,}", seconds * 1e3, "ms",
                         None, None))
            target = None if (kind, name) == ("ReportFileAs", "Ndjson") else 1.5
            rows.append((f"{what}, {name.lower()} over text", seconds / text, "x", target, None))
    rows.append((f"bars of 1m over day summary, day of {million:,}",
                 medians[("BM_Bars", million)] / medians[("BM_DaySummary", million)], "x", 2, None))
    for name, what, target in (("BM_DaySummary", "day summary", 10),
                               ("BM_Bars", "bars of 1m", None),
                               ("BM_PriceEnvelope", "price envelope, 840 columns", None),
                               ("BM_SvgDayChart", "SVG day chart made in memory", None),
                               ("BM_SvgDayChartFile", "SVG day chart file written", 100)):
        rows.append((f"{what}, day of {million:,}", medians[(name, million)] * 1e3, "ms", target,
                     None))
    return rows


def market_dates(days):
    """The dates make_market gives a market of `days` days, as the command line takes them:
    consecutive weekdays from Monday 2 January 2017."""
    dates, day = [], datetime.date(2017, 1, 2)
    while len(dates) < days:
        if day.weekday() < 5:
            dates.append(f"{day.day}/{day.month}/{day.year}")
        day += datetime.timedelta(days=1)
    return dates


def questions(codes, dates, count):
    """`--highest CODE DATE` for `count` codes spread over the index, each on one of its days."""
    args = []
    for i in range(count):
        args += ["--highest", codes[i * len(codes) // count], dates[i % len(dates)]]
    return args


def check_answers(result, count):
    """Every one of `count` one-shots found a stock with trades on its day."""
    if result.output.count("Highest price: ") != count or "Highest price: -1\n" in result.output:
        sys.exit(f"run_bench: not every question found trades:\n{result.output[-500:]}")


def differing_lines(one, other):
    """How many lines of two outputs differ, 0 iff they are the same bytes."""
    if one == other:
        return 0
    a, b = one.split("\n"), other.split("\n")
    return sum(x != y for x, y in zip(a, b)) + abs(len(a) - len(b)) or 1


def alternate(bench, folder, commands):
    """Runs each (args, stdin) of `commands` in turn, runs + 1 rounds, the first a warm-up; the
    runs of each command, in the order given."""
    results = [[] for _ in commands]
    for round_ in range(bench.runs + 1):
        for i, (args, stdin) in enumerate(commands):
            result = run(args, folder, stdin, bench.timeout)
            if round_:
                results[i].append(result)
    return results


def market_rows(bench, folder, days, threads):
    """--full --market DATE on the whole market against the load alone, both with the default
    threads, and the answers' default way, a stock at a time, against --full; and with --lazy,
    its peak over the lazy start against the largest stock's and the rows'."""
    program = bench.program
    date = market_dates(days)[days // 2]
    codes = open(os.path.join(folder, "code_index.txt")).read().split()
    loaded, answered, walked = alternate(bench, folder, [
        ([program], "5\n"), ([program, "--full", "--market", date], ""),
        ([program, "--market", date], "")])
    for runs in (answered, walked):
        if runs[0].output.count("\n") != len(codes) + 1:
            sys.exit(f"run_bench: --market {date} did not give a row per stock")
    if walked[0].output != answered[0].output:
        sys.exit(f"run_bench: --market {date} differs from --full --market {date}")
    rows = [(f"--full --market one day, {threads} threads, over the load alone",
             median_time(answered) / median_time(loaded), "x", 1.2, None),
            ("--market one day (a stock at a time), time", median_time(walked), "s", None, None),
            ("--market one day over --full --market, side by side",
             median_time(walked) / median_time(answered), "x", 1.0, None)]
    # The largest stock by its sales files, read alone and whole (--list CODE reads every day),
    # is what the lazy market holds at most.
    def file_bytes(code):
        index = open(os.path.join(folder, code, "sales_index.txt")).read().split()
        return sum(os.path.getsize(os.path.join(folder, code, name)) for name in index)
    largest = max(codes, key=file_bytes)
    # One worker reads one stock at a time: the walk holds a stock and the rows. With more, the
    # next stocks are read ahead within --memory, which the second row holds it to.
    start, alone, lazy, ahead = alternate(bench, folder, [
        ([program, "--lazy"], "5\n"), ([program, "--lazy", "--list", largest], ""),
        ([program, "--lazy", "-j", "1", "--market", date], ""),
        ([program, "--lazy", "--memory", "16M", "--market", date], "")])
    # Reading a stock peaks at more or less depending on how its files meet the threads (from
    # 3 to 6 MB over the start for one stock of this market), and a walk reads a hundred of them,
    # so it meets the worst: the stock's memory is the most that one of many readings took.
    alone += [run([program, "--lazy", "--list", largest], folder, "", bench.timeout)
              for _ in range(30)]
    stock_bytes = max(r.peak for r in alone) - median_peak(start)
    row_bytes = len(lazy[0].output)  # the rows as text, more than the values they are made from
    rows.append(("--lazy -j 1 --market one day, peak over start", (median_peak(lazy) - median_peak(
        start)) / 2**20, "MB", round((stock_bytes + row_bytes) / 2**20, 2), None))
    rows.append(("--lazy -j 1 --market one day, time", median_time(lazy), "s", None, None))
    rows.append(("--lazy --memory 16M --market one day, peak", median_peak(ahead) / 2**20, "MB",
                 16, None))
    rows.append(("--lazy --memory 16M --market one day, time", median_time(ahead), "s", None,
                 None))
    return rows


def stock_week_rows(bench, folder, days):
    """One stock's week, `--summary CODE WEEK`, answered the default way (its files read alone)
    against `cat` of that stock's sales files and against --full, side by side in one
    alternation; and the peak of the default one-shot under --memory 16M, held to it."""
    program = bench.program
    codes = open(os.path.join(folder, "code_index.txt")).read().split()
    code = codes[len(codes) // 2]
    dates = market_dates(days)
    first = 5 * (days // 10)  # a Monday: the dates are weekdays from one
    week = f"{dates[first]}..{dates[first + 4]}"
    files = [os.path.join(code, name) for name in
             open(os.path.join(folder, code, "sales_index.txt")).read().split()]
    commands = [([program, "--summary", code, week], ""),
                ([program, "--full", "--summary", code, week], ""),
                ([program, "--memory", "16M", "--market", dates[first]], "")]
    cat, default, full, bounded = [], [], [], []
    for round_ in range(bench.runs + 1):  # round 0 warms up
        # cat writes nowhere, as it does in the other rows of cat.
        read = run(["cat", *files], folder, "", bench.timeout, keep_output=False)
        answers = [run(args, folder, stdin, bench.timeout) for args, stdin in commands]
        if round_:
            cat.append(read)
            for runs, result in zip((default, full, bounded), answers):
                runs.append(result)
    if default[0].output.count("\n") != 6 or default[0].output != full[0].output:
        sys.exit(f"run_bench: --summary {code} {week} is not the five days of --full's answer")
    ratios = [d.seconds / c.seconds for d, c in zip(default, cat)]
    return [(f"--summary CODE WEEK, {len(files)} files of one stock, time",
             median_time(default) * 1e3, "ms", None, None),
            ("--summary CODE WEEK, cat of the stock's files", median_time(cat) * 1e3, "ms", None,
             None),
            ("--summary CODE WEEK over cat of its files, side by side",
             statistics.median(ratios), "x", 2, None),
            ("--full --summary CODE WEEK, time", median_time(full) * 1e3, "ms", None, None),
            ("--memory 16M --market one day (no --lazy), peak", median_peak(bounded) / 2**20,
             "MB", 16, None)]


def market_totals_rows(bench, folder, days):
    """The whole market's totals over a week, `--market SPAN --by stock` and `--by day`, each
    against the rows they add up, `--market SPAN`, side by side in one alternation: adding the
    day rows costs little beside reading every stock."""
    program = bench.program
    codes = open(os.path.join(folder, "code_index.txt")).read().split()
    dates = market_dates(days)
    first = 5 * (days // 10)  # a Monday, as in stock_week_rows
    week = f"{dates[first]}..{dates[first + 4]}"
    rows_of_days, by_stock, by_day = alternate(bench, folder, [
        ([program, "--market", week], ""), ([program, "--market", week, "--by", "stock"], ""),
        ([program, "--market", week, "--by", "day"], "")])
    for runs, lines in ((rows_of_days, 5 * len(codes)), (by_stock, len(codes)), (by_day, 5)):
        if runs[0].output.count("\n") != lines + 1:
            sys.exit(f"run_bench: --market {week} did not give the {lines} rows it should")
    rows = [("--market WEEK (a row per stock and day), time", median_time(rows_of_days), "s",
             None, None)]
    for runs, by in ((by_stock, "stock"), (by_day, "day")):
        ratios = [total.seconds / plain.seconds for total, plain in zip(runs, rows_of_days)]
        rows.append((f"--market WEEK --by {by} over --market WEEK, side by side",
                     statistics.median(ratios), "x", 1.2, None))
    return rows


def bars_rows(bench, folder, size):
    """--bars and --summary of the busy day, each over the load alone, and their ratio."""
    code, date = busy_day(folder)
    program = bench.program
    loaded, summary, bars = alternate(bench, folder, [
        ([program, "-j", "1"], "5\n"),
        ([program, "-j", "1", "--full", "--summary", code, date], ""),
        ([program, "-j", "1", "--full", "--bars", code, date], "")])
    summary_cost, summary_noise = cost(summary, loaded)
    bars_cost, bars_noise = cost(bars, loaded)
    rows = [(f"--summary, busy day of {size:,}", summary_cost * 1e3, "ms", None,
             summary_noise * 1e3),
            (f"--bars of 1m, busy day of {size:,}", bars_cost * 1e3, "ms", None, bars_noise * 1e3)]
    ratio = bars_cost / summary_cost if summary_cost > summary_noise else None
    rows.append((f"--bars over --summary, busy day of {size:,}", ratio, "x", 2,
                 None if ratio is None else (bars_noise + summary_noise) / summary_cost))
    return rows


def large_rows(bench, folder, size, empty, runs):
    """The large market loaded whole and read lazily, side by side. Peaks are over the peak of
    the same program on an empty market; the lazy start is the whole run of `--lazy` with the
    menu answered "5" (read the indexes, show the menu, exit)."""
    stocks, days, trades, _ = size
    total = stocks * days * trades
    program = bench.program
    few = max(1, min(runs, 3))  # the whole market's runs take seconds each
    codes = open(os.path.join(folder, "code_index.txt")).read().split()
    dates = market_dates(days)
    rows = []

    empty_full = median_peak([run([program], empty, "5\n", bench.timeout) for _ in range(runs)])
    empty_lazy = median_peak([run([program, "--lazy"], empty, "5\n", bench.timeout)
                              for _ in range(runs)])
    rows.append(("large: empty market's peak, full load", empty_full / 2**20, "MB", None, None))
    rows.append(("large: empty market's peak, --lazy", empty_lazy / 2**20, "MB", None, None))

    full = [run([program], folder, "5\n", bench.timeout) for _ in range(few + 1)][1:]
    rows.append((f"large: full load of {total:,} trades, default threads", median_time(full), "s",
                 None, None))
    rows.append(("large: full load, time a trade", median_time(full) / total * 1e9, "ns/trade",
                 40, None))
    rows.append(("large: full load, peak memory", median_peak(full) / 2**30, "GB", None, None))
    rows.append(("large: full load, peak over empty market", (median_peak(full) - empty_full)
                 / total, "B/trade", 32, None))

    # The start and a first answer in alternation, so that both see the same machine.
    middle = codes[len(codes) // 2]
    starts, firsts = [], []
    for round_ in range(2 * runs + 1):  # round 0 warms up
        start = run([program, "--lazy"], folder, "5\n", bench.timeout)
        first = run([program, "--lazy", "--highest", middle, dates[0]], folder, "", bench.timeout)
        check_answers(first, 1)
        if round_:
            starts.append(start)
            firsts.append(first)
    start_peak = median_peak(starts)
    rows.append(("large: --lazy start to first prompt (menu fed 5)", median_time(starts) * 1e3,
                 "ms", 50, None))
    rows.append(("large: --lazy start, peak over empty market", (start_peak - empty_lazy) / 2**20,
                 "MB", None, None))
    seconds, noise = cost(firsts, starts)
    rows.append((f"large: --lazy first answer over start, stock of {trades * days:,}",
                 seconds * 1e3, "ms", 20, noise * 1e3))

    hundred = [run([program, "--lazy", *questions(codes, dates, 100)], folder, "", bench.timeout)
               for _ in range(few)]
    check_answers(hundred[0], 100)
    rows.append(("large: --lazy 100 questions on 100 stocks", median_time(hundred), "s", None,
                 None))
    rows.append(("large: --lazy 100 questions, peak over empty market",
                 (median_peak(hundred) - empty_lazy) / 2**20, "MB", 100, None))

    thousand = questions(codes, dates, 1000)
    limited = [run([program, "--lazy", "--memory", "64M", *thousand], folder, "", bench.timeout)
               for _ in range(few)]
    check_answers(limited[0], 1000)
    whole = run([program, "--full", *thousand], folder, "", bench.timeout)
    rows.append(("large: --lazy --memory 64M, 1,000 questions on 1,000 stocks",
                 median_time(limited), "s", None, None))
    rows.append(("large: --lazy --memory 64M, peak over empty market",
                 (median_peak(limited) - empty_lazy) / 2**20, "MB", 64, None))
    rows.append(("large: --lazy --memory 64M, lines differing from full load",
                 differing_lines(limited[0].output, whole.output), "lines", 0, None))

    # The largest stock by the bytes of its sales files, and its memory as one lazy answer that
    # reads all its days shows it: the peak of reading it alone over the start's peak.
    def file_bytes(code):
        index = open(os.path.join(folder, code, "sales_index.txt")).read().split()
        return sum(os.path.getsize(os.path.join(folder, code, name)) for name in index)
    largest = max(codes, key=file_bytes)
    alone = [run([program, "--lazy", "--list", largest], folder, "", bench.timeout)
             for _ in range(runs)]
    stock_bytes = median_peak(alone) - start_peak
    rows.append((f"large: largest stock {largest}, peak of one answer over start",
                 stock_bytes / 2**20, "MB", None, None))
    listed = [run([program, "--lazy", "--list"], folder, "", bench.timeout) for _ in range(few)]
    if listed[0].output.count("\n") != len(codes):
        sys.exit(f"run_bench: --lazy --list listed {listed[0].output.count(chr(10))} stocks")
    rows.append(("large: --lazy --list of every stock", median_time(listed), "s", None, None))
    whole_list = [run([program, "--full", "--list"], folder, "", bench.timeout)
                  for _ in range(few)]
    if whole_list[0].output != listed[0].output:
        sys.exit("run_bench: --lazy --list differs from the full load's --list")
    rows.append(("large: --lazy --list over the full load's --list",
                 median_time(listed) / median_time(whole_list), "x", 1.2, None))
    checked = [run([program, "--lazy", "--check"], folder, "", bench.timeout) for _ in range(few)]
    whole_check = [run([program, "--full", "--check"], folder, "", bench.timeout)
                   for _ in range(few)]
    if whole_check[0].output != checked[0].output:
        sys.exit("run_bench: --lazy --check differs from the full load's --check")
    rows.append(("large: --lazy --check of every stock", median_time(checked), "s", None, None))
    rows.append(("large: --lazy --check over the full load's --check",
                 median_time(checked) / median_time(whole_check), "x", 1.2, None))
    # Reading ahead holds the next stocks beside the one visited, within --memory.
    rows.append(("large: --lazy --list, peak over start", (median_peak(listed) - start_peak)
                 / 2**20, "MB", None, None))
    bounded = [run([program, "--lazy", "--memory", "64M", "--list"], folder, "", bench.timeout)
               for _ in range(few)]
    rows.append(("large: --lazy --memory 64M --list, peak over empty market",
                 (median_peak(bounded) - empty_lazy) / 2**20, "MB", 64, None))
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=5, help="timed runs of each case (default 5)")
    parser.add_argument("--quick", action="store_true", help="data sets ten times smaller")
    parser.add_argument("--json", help="also write the results to this file")
    parser.add_argument("--timeout", type=float, default=600, help="seconds before a run fails")
    parser.add_argument("--query-bench", help="the micro benchmark binary: adds the busy day's "
                        "queries timed in process, free of the load's noise")
    opts = parser.parse_args()
    sizes = QUICK if opts.quick else FULL
    make_market = os.path.join(opts.build, "tools", "make_market")
    for needed in (os.path.join(opts.build, "stockmarket"), make_market):
        if not os.access(needed, os.X_OK):
            sys.exit(f"run_bench: {needed} is missing; build it first")

    data = os.path.join(os.path.abspath(opts.build), "bench-data",
                        "quick" if opts.quick else "full")
    stocks, days, trades, files = sizes["market"]
    market = os.path.join(data, "market")
    generate(make_market, market, ["--stocks", str(stocks), "--days", str(days), "--trades",
                                   str(trades), "--files", str(files)])
    busy = os.path.join(data, "busy")
    generate(make_market, busy, ["--stocks", "4", "--days", "5", "--trades", "1000", "--busy-day",
                                 str(sizes["busy"])])
    scaling = {}
    for size in sizes["scaling"]:
        scaling[size] = os.path.join(data, f"scaling-{size}")
        generate(make_market, scaling[size], ["--stocks", "1", "--days", "1", "--trades", "100",
                                              "--busy-day", str(size)])
    wide = {}
    for name, (w_stocks, w_days, w_trades, w_files) in sizes["wide"].items():
        wide[name] = os.path.join(data, f"wide-{name}")
        generate(make_market, wide[name], ["--stocks", str(w_stocks), "--days", str(w_days),
                                           "--trades", str(w_trades), "--files", str(w_files)])
    empty = os.path.join(data, "empty")
    os.makedirs(empty, exist_ok=True)

    bench = Bench(opts.build, opts.runs, opts.timeout)
    threads = len(os.sched_getaffinity(0))
    market_trades = stocks * days * trades
    rows = []  # (measure, value, unit, target or None, noise band or None)
    empty_peak = {}

    names = sales_files(market)
    cat = limit("cat", market, names, opts.runs, opts.timeout)
    wc = limit("wc", market, ["-l", *names], opts.runs, opts.timeout)
    for j in sorted({1, threads}):
        loaded = bench.load(market, j)
        empty_peak[j] = median_peak(bench.load(empty, j))
        label = "1 thread" if j == 1 else f"{j} threads"
        rows.append((f"load {market_trades:,} trades, {label} (-j {j})",
                     median_time(loaded) / market_trades * 1e9, "ns/trade",
                     50 if j == 1 else 40, None))
        rows.append((f"peak memory over empty market, {label}",
                     (median_peak(loaded) - empty_peak[j]) / market_trades, "B/trade", 32, None))
    for tool, seconds in (("cat", cat), ("wc -l", wc)):
        rows.append((f"limit: {tool} of the sales files", seconds / market_trades * 1e9, "ns/trade",
                     None, None))
    rows.append((f"load on {threads} threads over cat, side by side",
                 over_cat(bench, market, threads, names, opts), "x", 1.2, None))

    # Wide markets: many codes or many tiny files, where the cost is in opening files and in
    # handing work to threads rather than in parsing; threads must not make them slower.
    for name, folder in wide.items():
        w_stocks, w_days, w_trades, w_files = sizes["wide"][name]
        what = (f"{w_stocks:,} codes of {w_days * w_trades} trades" if name == "codes" else
                f"{w_stocks * w_files:,} sales files of {w_days * w_trades // w_files} trades")
        one = median_time(bench.load(folder, 1))
        default = median_time(bench.load(folder, None))
        rows.append((f"load {what}, 1 thread (-j 1)", one, "s", None, None))
        rows.append((f"load {what}, default ({threads} threads)", default, "s", None, None))
        rows.append((f"load {what}, default over -j 1", default / one, "x", 0.5, None))

    rows.extend(market_rows(bench, market, days, threads))
    rows.extend(stock_week_rows(bench, market, days))
    rows.extend(market_totals_rows(bench, market, days))
    rows.extend(bars_rows(bench, busy, sizes["busy"]))

    size = sizes["busy"]
    results = bench.queries(busy, (1, 2, 3))
    base_peak = median_peak(results[0])
    market_peak = base_peak - empty_peak[1]
    for option, name in ((1, "highest price"), (2, "lowest price")):
        seconds, noise = cost(results[option], results[0])
        rows.append((f"option {option} ({name}), busy day of {size:,}", seconds * 1e3, "ms", 20,
                     noise * 1e3))
    seconds, noise = cost(results[3], results[0])
    rows.append((f"option 3 (report), busy day of {size:,}", seconds / size * 1e9, "ns/trade", 300,
                 noise / size * 1e9))
    for option in (1, 2, 3):
        rows.append((f"option {option} memory rise, % of market's",
                     (median_peak(results[option]) - base_peak) / market_peak * 100, "%", 10, None))

    costs = {}
    for size, folder in scaling.items():
        results = bench.queries(folder, (3,))
        costs[size] = cost(results[3], results[0])
        seconds, noise = costs[size]
        rows.append((f"option 3, day of {size:,}", seconds / size * 1e9, "ns/trade", None,
                     noise / size * 1e9))
    steps = list(costs)
    for small_size, large_size in zip(steps, steps[1:]):
        (small, small_noise), (large, _) = costs[small_size], costs[large_size]
        ratio = large / small if small > small_noise else None  # else the ratio is noise over noise
        rows.append((f"option 3 step {small_size:,} -> {large_size:,}", ratio, "x", 11, None))

    large = os.environ.get(LARGE_VARIABLE)
    if large:
        folder = os.path.join(os.path.abspath(large), "quick" if opts.quick else "full")
        l_stocks, l_days, l_trades, l_files = sizes["large"]
        generate(make_market, folder, ["--stocks", str(l_stocks), "--days", str(l_days),
                                       "--trades", str(l_trades), "--files", str(l_files)],
                 by_options_only=True)
        rows.extend(large_rows(bench, folder, sizes["large"], empty, opts.runs))
    else:
        print(f"run_bench: large market skipped; set {LARGE_VARIABLE}=DIR to write it into DIR "
              f"(3.2 GB, or 0.3 GB with --quick) and measure it", file=sys.stderr)

    if opts.query_bench:
        rows.extend(in_process_rows(opts.query_bench, opts.runs))

    cpu = next((line.split(":", 1)[1].strip() for line in open("/proc/cpuinfo")
                if line.startswith("model name")), "unknown")
    when = datetime.datetime.now().isoformat(timespec="seconds")
    print(f"stockmarket end-to-end benchmark{' (quick)' if opts.quick else ''}, {when}")
    print(f"machine: {threads} cores (nproc), {cpu}; median of {opts.runs} runs; peak memory by "
          + ("GNU time" if GNU_TIME else "wait4, which counts this script's own size as a floor"))
    width = max(len(row[0]) for row in rows)
    print(f"{'measure':<{width}}  {'value':>10} {'noise':>9} {'unit':<8}  {'target':>8}  result")
    for measure, value, unit, target, noise in rows:
        shown = "n/a" if value is None else f"{value:.2f}"
        band = "" if noise is None else f"±{noise:.2f}"
        goal = "" if target is None else f"<= {target:g}"
        print(f"{measure:<{width}}  {shown:>10} {band:>9} {unit:<8}  {goal:>8}  "
              + verdict(value, target, noise))
    if opts.json:
        with open(opts.json, "w") as out:
            json.dump({"date": when, "nproc": threads, "cpu": cpu, "runs": opts.runs,
                       "quick": opts.quick, "peak_by": "GNU time" if GNU_TIME else "wait4",
                       "rows": [{"measure": m, "value": v, "unit": u, "target": t, "noise": n,
                                 "result": verdict(v, t, n)} for m, v, u, t, n in rows]},
                      out, indent=2)


if __name__ == "__main__":
    main()
