#!/usr/bin/env python3
"""The whole-market answers over a Dask cluster against one machine's run, byte for byte.

`answers`: on a generated market with hostile codes added (a comma, a quote, a leading '-'), a
stock of one day, a code without a folder, a code listed twice, missing sales files and lines that
are no trade, every whole-market answer in every format over more shards than the market has
days, over one shard, over more shards than codes (shards without a stock), cut and sorted
by the merge, for a span without trades, a --codes list and the default folder: the driver's
standard output, standard error and status are those of the program run once. `faults`: a
market folder missing, a host without the market, a question the shards refuse, a shard ended by
a signal, a worker killed while it runs a shard, the same command run twice, the driver's own
errors, and a worker without the folder or without the program.

The cluster is three single-threaded worker processes on 127.0.0.1, shared by a group's cases.
The workers run the program through a wrapper on their PATH that plays the faults the file
`faults` of a case's folder names for a shard (see WRAPPER).

usage: distributed_test.py answers|faults PROGRAM MAKE_MARKET DRIVER_FOLDER
Exit 77 (skipped) when this Python has no Dask (Debian's python3-distributed), or the program
has no --shard.
"""

import concurrent.futures
import os
import signal
import socket
import subprocess
import sys
import tempfile
import time

from market_files import lines_text, trading_day, write_file, write_stock

SKIPPED = 77
FAILURES = []
FORMATS = ["text", "csv", "tsv", "json", "ndjson"]
SPAN = "2/1/2017..4/1/2017"
# Every whole-market answer; make_market's three days are 2/1/2017 to 4/1/2017.
QUESTIONS = [
    ["--market", "3/1/2017"],
    ["--market", SPAN],
    ["--market", SPAN, "--by", "stock"],
    ["--market", SPAN, "--by", "day"],
    ["--market", SPAN, "--every", "5m"],
    ["--list"],
    ["--check"],
]
# Stocks added to the generated market, by code: their days' dates.
HOSTILE = {"A,B": ["02/01/2017", "04/01/2017"], 'Q"T': ["03/01/2017"], "-X": ["04/01/2017"]}

# The faults a case's folder asks for in its file `faults`, a line each: "log" notes each
# shard's run in `runs`; "elsewhere K/N" runs shard K/N in the folder `empty`, as on a host
# without the market; "hang K/N" makes the first run of shard K/N write its worker's process id
# to hung/worker and wait until that process is gone; "killed K/N" ends shard K/N by SIGKILL.
WRAPPER = """#!/usr/bin/env bash
shard= previous=
for argument; do
  [ "$previous" = --shard ] && shard=$argument
  previous=$argument
done
if [ -n "$shard" ] && [ -f faults ]; then
  while read -r fault which; do
    case "$fault" in
      log) echo "$shard" >> runs ;;
      elsewhere) if [ "$which" = "$shard" ]; then cd empty; fi ;;
      killed) if [ "$which" = "$shard" ]; then kill -KILL $$; fi ;;
      hang)
        if [ "$which" = "$shard" ] && mkdir hung 2>/dev/null; then
          echo "$PPID" > hung/worker.new && mv hung/worker.new hung/worker
          while kill -0 "$PPID" 2>/dev/null; do sleep 0.05; done
          exit 1
        fi ;;
    esac
  done < faults
fi
exec {program} "$@"
"""


def check(what, condition, detail=""):
    if not condition:
        FAILURES.append(f"{what}{': ' + detail if detail else ''}")


class Setting:
    """The programs, the folders and the cluster the cases share."""

    def __init__(self, program, driver_folder, work, scheduler):
        self.program, self.work, self.scheduler = program, work, scheduler
        self.env = dict(os.environ, PYTHONPATH=driver_folder, LC_ALL="C")

    def folder(self, name, faults=()):
        """A case's folder under the work folder, seeing the market as `market`, with its
        faults."""
        path = os.path.join(self.work, name)
        os.makedirs(os.path.join(path, "empty"))
        os.symlink(os.path.join(self.work, "market"), os.path.join(path, "market"))
        write_file(path, "faults", lines_text(list(faults)))
        return path

    def alone(self, args, cwd, stdin=b""):
        return subprocess.run([self.program, *args], cwd=cwd, capture_output=True, timeout=120,
                              env=self.env, input=stdin)

    def driver_command(self, args, shards, driver_options=None):
        options = ["--scheduler", self.scheduler] if driver_options is None else driver_options
        return [sys.executable, "-m", "stockmarket_dask", *options, "--shards", str(shards),
                "--", *args]

    def driver(self, args, cwd, shards, driver_options=None, env=None, stdin=b""):
        return subprocess.run(self.driver_command(args, shards, driver_options), cwd=cwd,
                              capture_output=True, timeout=180, env=env or self.env, input=stdin)


def same(what, alone, driven):
    for name in ("stdout", "stderr"):
        want, got = getattr(alone, name), getattr(driven, name)
        check(f"{what}: {name}", want == got, f"\n    one machine {want[:600]!r}\n"
              f"    cluster     {got[:600]!r}")
    check(f"{what}: status", alone.returncode == driven.returncode,
          f"{driven.returncode}, one machine {alone.returncode}")


def write_test_market(make_market, folder):
    """make_market's six stocks of three days in two files each, then the hostile codes, and what
    one machine tells on standard error: a code without a folder, a code listed again, a sales
    file listed but missing and lines that are no trade, more of them over the shards than
    --check names."""
    subprocess.run([make_market, "--stocks", "6", "--days", "3", "--trades", "40", "--files", "2",
                    "--seed", "7", folder], check=True, capture_output=True)
    with open(os.path.join(folder, "code_index.txt")) as index:
        for code in index.read().split():
            with open(os.path.join(folder, code, "sales_index.txt")) as sales_index:
                first = sales_index.readline().strip()
            with open(os.path.join(folder, code, first), "a") as sales:
                sales.write(lines_text([f"03/01/2017 {code},1,1" for _ in range(5)]))
    for code, dates in HOSTILE.items():
        lines = sum((trading_day(25, date=date) for date in dates), [])
        if code == "A,B":
            lines += ["", "02/01/2017 x,1,1"]
        write_stock(folder, code, {"day.csv": lines}, listed=["day.csv", "absent.csv"])
    with open(os.path.join(folder, "code_index.txt"), "a") as index:
        index.write(lines_text([*HOSTILE, "GONE", "A,B"]))
    write_file(folder, "some_codes.txt", lines_text(["A,B", "-X", "NONE"]))


def answers(setting):
    cases = []  # (what, args, cwd, shards[, standard input])
    market = setting.folder("answers")
    for question in QUESTIONS:
        for form in FORMATS:
            cases.append((f"{form} {' '.join(question)}, 4 shards",
                          ["-d", "market", "--format", form, *question], market, 4))
    for question in QUESTIONS:
        cases.append((f"{' '.join(question)}, 1 shard", ["-d", "market", *question], market, 1))
        cases.append((f"{' '.join(question)}, 13 shards, more than the index has codes",
                      ["-d", "market", "--format", "csv", *question], market, 13))
    merged = [
        ["--market", SPAN, "--by", "stock", "--sort", "value", "--limit", "3"],
        ["--market", SPAN, "--sort", "+date,change", "--limit", "2", "--per", "date"],
        ["--format", "csv", "--no-header", "--market", SPAN, "--by", "day", "--sort", "+volume"],
        ["--market", "1/1/2017"],
        ["--format", "json", "--market", "1/1/2017", "--by", "stock"],
        ["--codes", "market/some_codes.txt", "--market", SPAN, "--by", "stock"],
        ["--codes", "market/some_codes.txt", "--format", "ndjson", "--list"],
        # Several answers in one run, each merged in its place.
        ["--market", SPAN, "--by", "stock", "--market", "3/1/2017", "--list"],
        ["--format", "ndjson", "--market", SPAN, "--by", "day", "--list", "--check"],
    ]
    for args in merged:
        cases.append((f"{' '.join(args)}, 3 shards", ["-d", "market", *args], market, 3))
    cases.append(("the default folder, --market SPAN --by day, 2 shards",
                  ["--market", SPAN, "--by", "day"], os.path.join(market, "market"), 2))
    # Every shard reads the codes the one run reads from standard input.
    for codes in (["--codes", "-"], ["--cod=-"]):
        cases.append((f"{' '.join(codes)} --list, 3 shards", ["-d", "market", *codes, "--list"],
                      market, 3, b"A,B\n-X\nNONE\n"))

    def compare(case):
        what, args, cwd, shards, *stdin = case
        same(what, setting.alone(args, cwd, *stdin),
             setting.driver(args, cwd, shards, stdin=b"".join(stdin)))

    with concurrent.futures.ThreadPoolExecutor(max_workers=6) as pool:
        list(pool.map(compare, cases))
    # A local cluster of the driver's own, not the shared one.
    args = ["-d", "market", "--format", "tsv", "--market", SPAN, "--by", "stock"]
    same("a local cluster of 2 workers, 3 shards", setting.alone(args, market),
         setting.driver(args, market, 3, ["--workers", "2"]))


def killed_worker(setting):
    """The first run of shard 2 of 4 hangs until the test kills the worker process running it;
    Dask runs the shard again elsewhere and the answer is the same."""
    folder = setting.folder("killed", ["hang 2/4"])
    args = ["-d", "market", "--format", "csv", "--market", SPAN, "--by", "stock"]
    alone = setting.alone(args, folder)
    driven = subprocess.Popen(setting.driver_command(args, 4), cwd=folder, env=setting.env,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    marker = os.path.join(folder, "hung", "worker")
    deadline = time.monotonic() + 120
    while not os.path.exists(marker) and time.monotonic() < deadline and driven.poll() is None:
        time.sleep(0.05)
    if not os.path.exists(marker):
        driven.kill()
        check("a killed worker: shard 2/4 never ran", False, driven.stderr.read().decode())
        return
    with open(marker) as handle:
        os.kill(int(handle.read()), signal.SIGKILL)
    stdout, stderr = driven.communicate(timeout=180)
    same("a killed worker", alone, subprocess.CompletedProcess([], driven.returncode, stdout,
                                                                stderr))


def faults(setting):
    folder = setting.folder("faults")
    args = ["-d", "nowhere", "--market", SPAN, "--by", "stock"]
    alone = setting.alone(args, folder)
    check("a missing market folder fails on one machine", alone.returncode != 0)
    same("a missing market folder", alone, setting.driver(args, folder, 3))

    # Shards 2 and 3 of 4 on hosts without the market: shard 2's message and status are the
    # answer's.
    folder = setting.folder("elsewhere", ["elsewhere 2/4", "elsewhere 3/4"])
    args = ["-d", "market", "--market", SPAN]
    without = setting.alone(args, os.path.join(folder, "empty"))
    check("a host without the market fails", without.returncode != 0)
    same("a host without the market", subprocess.CompletedProcess([], without.returncode, b"",
                                                                  without.stderr),
         setting.driver(args, folder, 4))

    # A question about one stock is none of the shards' to answer.
    args = ["-d", "market", "--highest", "A,B", "2/1/2017"]
    refused = setting.alone([*args, "--shard", "1/2", "--partial"], folder)
    check("a shard refuses a question about one stock", refused.returncode == 2)
    same("a question about one stock", refused, setting.driver(args, folder, 2))

    # A shard the system ends: 128 + the signal, and a line that names it.
    folder = setting.folder("signalled", ["killed 2/3"])
    driven = setting.driver(["-d", "market", "--market", SPAN], folder, 3)
    check("a shard ended by a signal: status", driven.returncode == 128 + signal.SIGKILL,
          str(driven.returncode))
    check("a shard ended by a signal: standard error",
          driven.stderr.startswith(b"stockmarket_dask: shard 2/3 on ") and
          driven.stderr.endswith(b": stockmarket was ended by SIGKILL\n"), repr(driven.stderr))

    killed_worker(setting)

    # Tasks are not pure: the same command twice runs every shard twice.
    folder = setting.folder("twice", ["log"])
    for _ in range(2):
        setting.driver(["-d", "market", "--list"], folder, 3)
    with open(os.path.join(folder, "runs")) as runs:
        check("the same command twice runs twice", sorted(runs.read().split()) ==
              ["1/3", "1/3", "2/3", "2/3", "3/3", "3/3"])

    driver_errors(setting, folder)
    worker_without(setting)


def worker_without(setting):
    """A worker without the driver's folder or without the program: its task, run here, says
    which, as the shard's failure."""
    from stockmarket_dask import shard  # on the path since main() put it there
    host = socket.gethostname()
    missing = os.path.join(setting.work, "nowhere")
    check("a worker without the folder", shard.run_shard(["--list"], missing, 1, 2) ==
          (1, b"", f"stockmarket_dask: shard 1/2 on {host}: no folder {missing}\n".encode(), 0.0))
    path = os.environ["PATH"]
    os.environ["PATH"] = missing
    try:
        ran = shard.run_shard(["--list"], setting.work, 2, 2)
    finally:
        os.environ["PATH"] = path
    told = f"stockmarket_dask: shard 2/2 on {host}: no stockmarket on PATH\n".encode()
    check("a worker without the program", ran == (1, b"", told, 0.0), repr(ran))


def driver_errors(setting, folder):
    """The driver's own refusals: (what, driver options, args, environment, status, the first
    line of standard error); a wrong command line says where help is."""
    no_program = dict(setting.env, PATH=os.path.join(setting.work, "nowhere"))
    short_wait = dict(setting.env, DASK_DISTRIBUTED__COMM__TIMEOUTS__CONNECT="1s")
    cases = [
        ("no --shards", [], None, 2, "stockmarket_dask: the following arguments are required: "
         "--shards"),
        ("no '--'", ["--shards", "2", "--list"], None, 2,
         "stockmarket_dask: the stockmarket command line goes after '--'"),
        ("a shard count of 0", ["--shards", "0", "--", "--list"], None, 2,
         "stockmarket_dask: argument --shards: '0' is not a whole number of 1 or more"),
        ("too many shards", ["--shards", "100001", "--", "--list"], None, 2,
         "stockmarket_dask: --shards 100001: at most 100,000, one task each"),
        ("--workers with a scheduler", ["--scheduler", setting.scheduler, "--workers", "2",
         "--shards", "2", "--", "--list"], None, 2,
         "stockmarket_dask: --workers sizes the local cluster; a scheduler has its own"),
        ("no program on PATH", ["--shards", "2", "--", "--list"], no_program, 1,
         "stockmarket_dask: no stockmarket on PATH"),
        ("a scheduler nobody runs", ["--scheduler", "tcp://127.0.0.1:9", "--shards", "2", "--",
         "--list"], short_wait, 1, "stockmarket_dask: cannot reach tcp://127.0.0.1:9: "),
    ]
    for what, argv, env, status, first_line in cases:
        result = subprocess.run([sys.executable, "-m", "stockmarket_dask", *argv], cwd=folder,
                                capture_output=True, timeout=120, env=env or setting.env)
        lines = result.stderr.decode().splitlines()
        check(f"{what}: status", result.returncode == status, str(result.returncode))
        check(f"{what}: standard error", bool(lines) and lines[0].startswith(first_line),
              repr(result.stderr))
        if status == 2:
            check(f"{what}: help", lines[1:] == ["Try 'python3 -m stockmarket_dask --help'."],
                  repr(lines))
        check(f"{what}: standard output", result.stdout == b"", repr(result.stdout))


def main() -> int:
    group, program, make_market, driver_folder = sys.argv[1:5]
    sys.path.insert(0, os.path.abspath(driver_folder))
    try:
        from stockmarket_dask import driver
    except ImportError as error:
        print(f"skipped: {sys.executable} cannot import Dask ({error}); install Debian's "
              "python3-distributed")
        return SKIPPED
    program = os.path.abspath(program)
    usage = subprocess.run([program, "--help"], capture_output=True, text=True).stdout
    if "--shard" not in usage:
        print(f"skipped: {program} has no --shard to run a shard of the market with")
        return SKIPPED
    with tempfile.TemporaryDirectory(prefix="stockmarket-distributed-") as work:
        bin_folder = os.path.join(work, "bin")
        write_file(bin_folder, "stockmarket", WRAPPER.format(program=program))
        os.chmod(os.path.join(bin_folder, "stockmarket"), 0o755)
        write_test_market(os.path.abspath(make_market), os.path.join(work, "market"))
        # The workers take their PATH from this process: theirs runs the wrapper.
        os.environ["PATH"] = bin_folder + os.pathsep + os.environ["PATH"]
        with driver.local_cluster(3) as cluster:
            setting = Setting(program, os.path.abspath(driver_folder), work,
                              cluster.scheduler_address)
            {"answers": answers, "faults": faults}[group](setting)
    for failure in FAILURES:
        print("FAILED:", failure)
    if not FAILURES:
        print(f"distributed {group}: the cluster's answers are one machine's")
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
