#!/usr/bin/env python3
"""End-to-end benchmark of the stockmarket program: load time, peak memory and query costs.

Usage: run_bench.py BUILD_DIR [--runs N] [--quick] [--json FILE] [--timeout SECONDS]

BUILD_DIR holds `stockmarket` and `tools/make_market`. The markets are generated once under
BUILD_DIR/bench-data/ and kept while their stamp file matches the generator and its options. Every
run of the program starts in a market's folder and reads its menu answers from stdin; a run's time
is start to exit, and a query's cost is the median of runs with the query minus the median of runs
that only load and exit, taken in alternation. Prints the machine, the date and one table with
the target of each row beside it.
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

# market and the wide markets: (stocks, days, trades a day, sales files a stock).
FULL = {"market": (100, 50, 1000, 5), "busy": 1_000_000, "scaling": (10_000, 100_000, 1_000_000),
        "wide": {"codes": (100_000, 1, 3, 1), "files": (10_000, 100, 2, 100)}}
QUICK = {"market": (20, 25, 1000, 5), "busy": 100_000, "scaling": (1_000, 10_000, 100_000),
         "wide": {"codes": (10_000, 1, 3, 1), "files": (1_000, 100, 2, 100)}}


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


def generate(make_market, folder, options):
    """Writes a market into folder unless its stamp shows it was written the same way already."""
    with open(make_market, "rb") as binary:
        generator = hashlib.sha256(binary.read()).hexdigest()
    stamp = json.dumps({"options": options, "generator": generator})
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
                             "PriceChangeReport)/", f"--benchmark_repetitions={max(runs, 3)}",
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
    largest = max(size for _, size in medians)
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
                     150 if j == 1 else 40, None))
        rows.append((f"peak memory over empty market, {label}",
                     (median_peak(loaded) - empty_peak[j]) / market_trades, "B/trade", 64, None))
    for tool, seconds in (("cat", cat), ("wc -l", wc)):
        rows.append((f"limit: {tool} of the sales files", seconds / market_trades * 1e9, "ns/trade",
                     None, None))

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
