#!/usr/bin/env python3
"""The whole market's answer over a local Dask cluster against one process: what the driver
costs beside the shards' own work.

Usage: distributed_bench.py BUILD_DIR [--runs N] [--quick]

On the market of run_bench.py (5,000,000 trades; the same folder, written once), `--market
SPAN --by stock` over the whole span runs as one process and through the driver on local
clusters of 1, 2 and 4 single-threaded workers, as many shards as workers, the cluster started
beforehand. A driver run is timed from submitting the shards to the merge's end; its overhead is
that time less the slowest shard's run of the program as the worker timed it, and holds
scheduling, moving the partial rows and the merge. Also measured for the cost model of
docs/scaling.md: a shard's start on a market of one trade, the reading rate of one shard, the
rows moved, the merge per row, a cluster's start and the driver's command end to end. Every
driver answer is checked against the one process's, byte for byte.
"""

import argparse
import datetime
import os
import statistics
import subprocess
import sys
import tempfile
import time

from run_bench import FULL, QUICK, generate, market_dates, verdict

DEBIAN_PYTHON = "/usr/bin/python3"
WORKERS = (1, 2, 4)
OVERHEAD_TARGET = 0.2  # seconds over the slowest shard


def import_driver(source):
    """The driver's module; Dask is Debian's python3-distributed, which a python3 of one's own
    first on PATH may not see, so without it the bench runs again under Debian's python3."""
    sys.path.insert(0, os.path.join(source, "distributed"))
    try:
        from stockmarket_dask import driver
        return driver
    except ImportError as error:
        if os.path.realpath(sys.executable) != os.path.realpath(DEBIAN_PYTHON) and \
                os.access(DEBIAN_PYTHON, os.X_OK):
            os.execv(DEBIAN_PYTHON, [DEBIAN_PYTHON, *sys.argv])
        sys.exit(f"distributed_bench: no Dask to run on ({error}); install python3-distributed")


def timed(command, cwd):
    """Seconds and standard output of a run that must succeed."""
    start = time.perf_counter()
    done = subprocess.run(command, cwd=cwd, capture_output=True)
    seconds = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit(f"distributed_bench: {' '.join(command)} ended with status {done.returncode}:\n"
                 + done.stderr.decode(errors="replace")[-2000:])
    return seconds, done.stdout


def market_bytes(folder):
    return sum(os.path.getsize(os.path.join(path, name))
               for path, _, names in os.walk(folder) for name in names)


def driven(driver, client, program, args, folder, shards):
    """One driver run on the client's cluster: (its seconds, the slowest shard's, the merge's,
    the streams' bytes and rows, the answer)."""
    start = time.perf_counter()
    runs = driver.run_shards(client, args, folder, shards)
    if runs[-1][0] != 0:
        sys.exit("distributed_bench: a shard failed:\n" + runs[-1][2].decode(errors="replace"))
    streams = b"".join(stdout for _, stdout, _, _ in runs)
    merged = time.perf_counter()
    with tempfile.TemporaryFile() as answer:
        if driver.merge(program, args, streams, answer.fileno()) != 0:
            sys.exit("distributed_bench: the merge failed")
        end = time.perf_counter()
        answer.seek(0)
        text = answer.read()
    return (end - start, max(seconds for _, _, _, seconds in runs), end - merged, len(streams),
            streams.count(b"\n"), text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=5, help="timed runs of each case (default 5)")
    parser.add_argument("--quick", action="store_true", help="a market ten times smaller")
    opts = parser.parse_args()
    source = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    driver = import_driver(source)
    import distributed  # found, as the driver was
    build = os.path.abspath(opts.build)
    program = os.path.join(build, "stockmarket")
    make_market = os.path.join(build, "tools", "make_market")
    for needed in (program, make_market):
        if not os.access(needed, os.X_OK):
            sys.exit(f"distributed_bench: {needed} is missing; build it first")
    if "--shard" not in subprocess.run([program, "--help"], capture_output=True, text=True).stdout:
        sys.exit(f"distributed_bench: {program} has no --shard")
    # The workers start from this process's environment: theirs finds this build's program.
    os.environ["PATH"] = build + os.pathsep + os.environ.get("PATH", "")

    stocks, days, trades, files = (QUICK if opts.quick else FULL)["market"]
    data = os.path.join(build, "bench-data", "quick" if opts.quick else "full")
    market = os.path.join(data, "market")
    generate(make_market, market, ["--stocks", str(stocks), "--days", str(days), "--trades",
                                   str(trades), "--files", str(files)])
    tiny = os.path.join(data, "one-trade")
    generate(make_market, tiny, ["--stocks", "1", "--days", "1", "--trades", "1"])
    dates = market_dates(days)
    args = ["--market", f"{dates[0]}..{dates[-1]}", "--by", "stock"]
    size = market_bytes(market)
    rows = []  # (measure, value, unit, target or None, noise band or None)

    timed([program, *args], market)  # warms the page cache
    alone = [timed([program, *args], market) for _ in range(opts.runs)]
    one = statistics.median(seconds for seconds, _ in alone)
    answer = alone[0][1]
    what = f"--market SPAN --by stock, {stocks * days * trades:,} trades"
    rows.append((f"{what}, one process", one, "s", None, None))
    single = statistics.median(timed([program, "-j", "1", *args], market)[0]
                               for _ in range(opts.runs))
    rows.append((f"{what}, one process of one thread (-j 1)", single, "s", None, None))
    rows.append(("  reading of one thread", size / single / 1e6, "MB/s", None, None))
    start_up = statistics.median(
        timed([program, *args, "--shard", "1/1", "--partial"], tiny)[0] for _ in range(opts.runs))
    rows.append(("start of a shard run (a market of one trade)", start_up * 1e3, "ms", None, None))

    for workers in WORKERS:
        started = time.perf_counter()
        with driver.local_cluster(workers) as cluster, distributed.Client(cluster) as client:
            rows.append((f"start of a local cluster of {workers}", time.perf_counter() - started,
                         "s", None, None))
            driven(driver, client, program, args, market, workers)  # starts the workers' imports
            results = [driven(driver, client, program, args, market, workers)
                       for _ in range(opts.runs)]
            if any(result[5] != answer for result in results):
                sys.exit(f"distributed_bench: {workers} shards' answer differs from one process's")
            total = statistics.median(result[0] for result in results)
            slowest = statistics.median(result[1] for result in results)
            label = (f"{workers} worker, 1 shard" if workers == 1 else
                     f"{workers} workers, {workers} shards")
            rows.append((f"{what}, {label}", total, "s", None, None))
            rows.append((f"  speed-up over one process, {label}", one / total, "x", None, None))
            rows.append((f"  slowest shard's run, {label}", slowest, "s", None, None))
            rows.append((f"  driver's overhead over it, {label}",
                         statistics.median(r[0] - r[1] for r in results), "s", OVERHEAD_TARGET,
                         None))
            _, _, merge, moved, lines, _ = results[0]
            rows.append((f"  rows moved, {label}", moved / 1e3, "kB", None, None))
            rows.append((f"  merge of {lines:,} rows, per row (its start too), {label}",
                         statistics.median(r[2] for r in results) / lines * 1e6, "us", None, None))
            if workers == 1:
                rows.append(("  reading of one shard on one worker (its default threads)",
                             size / slowest / 1e6,
                             "MB/s", None, None))
            if workers == max(WORKERS):
                command = [sys.executable, "-m", "stockmarket_dask", "--scheduler",
                           cluster.scheduler_address, "--shards", str(workers), "--", *args]
                env = dict(os.environ, PYTHONPATH=os.path.join(source, "distributed"))
                ends = []
                for _ in range(opts.runs):
                    begin = time.perf_counter()
                    done = subprocess.run(command, cwd=market, env=env, capture_output=True)
                    ends.append(time.perf_counter() - begin)
                    if done.stdout != answer or done.returncode != 0:
                        sys.exit("distributed_bench: the driver's command differs from one "
                                 "process's answer:\n" + done.stderr.decode(errors="replace"))
                rows.append((f"  driver's command end to end (Python's start too), {label}",
                             statistics.median(ends), "s", None, None))

    cpu = next((line.split(":", 1)[1].strip() for line in open("/proc/cpuinfo")
                if line.startswith("model name")), "unknown")
    when = datetime.datetime.now().isoformat(timespec="seconds")
    print(f"stockmarket over Dask{' (quick)' if opts.quick else ''}, {when}")
    print(f"machine: {len(os.sched_getaffinity(0))} cores (nproc), {cpu}; median of {opts.runs} "
          f"runs; market {size / 1e6:.0f} MB in {stocks} stocks of {days} days")
    width = max(len(row[0]) for row in rows)
    print(f"{'measure':<{width}}  {'value':>10} {'noise':>9} {'unit':<8}  {'target':>8}  result")
    for measure, value, unit, target, noise in rows:
        goal = "" if target is None else f"<= {target:g}"
        print(f"{measure:<{width}}  {value:>10.2f} {'':>9} {unit:<8}  {goal:>8}  "
              + verdict(value, target, noise))


if __name__ == "__main__":
    main()
