"""The driver: runs a stockmarket command line's whole-market answers as one Dask task per shard
and merges the shards' streams here, giving the answer of one machine.

usage: python3 -m stockmarket_dask [--scheduler ADDRESS] [--workers W] --shards N -- ARGS...

A shard that ends with a nonzero status fails the whole answer: the driver writes that shard's
standard error (the lowest such K) and ends with its status. Its own errors are a line on
standard error beginning "stockmarket_dask: ", with status 2 for a wrong command line and 1
otherwise.
"""

import argparse
import contextlib
import logging
import os
import shutil
import subprocess
import sys
from dataclasses import dataclass
from typing import Iterator, NoReturn, Optional

import cloudpickle
from distributed import Client, KilledWorker, LocalCluster

from stockmarket_dask import shard as shard_task

NAME = "stockmarket_dask"
USAGE_STATUS = 2
# Each shard is a task and a start of the program; past this many the tasks alone would fill
# the driver's memory long before a market needs them.
MOST_SHARDS = 100_000

# The loggers whose lines are Dask's chatter, not the answer's: silenced here, and in the worker
# processes of a local cluster through the configuration they read from the environment.
QUIET_LOGGERS = ("distributed", "asyncio", "tornado")

# Workers need only Dask: the task's module travels with the task.
cloudpickle.register_pickle_by_value(shard_task)


class CommandLineError(Exception):
    """A driver command line that cannot run: its message, then status 2."""


class Parser(argparse.ArgumentParser):
    def error(self, message: str) -> NoReturn:
        raise CommandLineError(message)


@dataclass(frozen=True)
class Options:
    scheduler: Optional[str]
    workers: Optional[int]
    shards: int
    arguments: list[str]


def positive(text: str) -> int:
    if not text.isdigit() or int(text) < 1:
        raise argparse.ArgumentTypeError(f"'{text}' is not a whole number of 1 or more")
    return int(text)


def parser() -> Parser:
    result = Parser(prog=f"python3 -m {NAME}", add_help=True,
                    usage=f"python3 -m {NAME} [--scheduler ADDRESS] [--workers W] --shards N "
                          "-- ARGS...",
                    description="Answer `stockmarket ARGS` (its whole-market answers) over the "
                                "workers of a Dask cluster, one task per shard of the market, "
                                "with the bytes and status of one machine's run.",
                    epilog="Each worker runs the stockmarket on its PATH in this folder (which "
                           "every worker must see, shared or copied); the merge runs here.")
    result.add_argument("--scheduler", metavar="ADDRESS",
                        help="the Dask scheduler to use (tcp://HOST:8786); without it, a local "
                             "cluster on 127.0.0.1")
    result.add_argument("--workers", metavar="W", type=positive,
                        help="worker processes of the local cluster (default: the fewer of N "
                             "and the cores)")
    result.add_argument("--shards", metavar="N", type=positive, required=True,
                        help="split the market's stocks into N shards, one task each")
    return result


def parse(argv: list[str]) -> Options:
    """The driver's options, then, after `--`, the stockmarket command line, passed as it is."""
    if "--" not in argv:
        parser().parse_known_args(argv)  # answers --help, and names a missing --shards
        raise CommandLineError("the stockmarket command line goes after '--'")
    split = argv.index("--")
    parsed = parser().parse_args(argv[:split])
    if parsed.shards > MOST_SHARDS:
        raise CommandLineError(f"--shards {parsed.shards}: at most {MOST_SHARDS:,}, one task each")
    if parsed.scheduler is not None and parsed.workers is not None:
        raise CommandLineError("--workers sizes the local cluster; a scheduler has its own")
    return Options(parsed.scheduler, parsed.workers, parsed.shards, argv[split + 1:])


def tell(message: str) -> None:
    print(f"{NAME}: {message}", file=sys.stderr, flush=True)


@contextlib.contextmanager
def cluster(options: Options) -> Iterator[Client]:
    """A client of the scheduler named, or of a local cluster of single-threaded worker
    processes that listens on the loopback only and shows no dashboard."""
    if options.scheduler is not None:
        with Client(options.scheduler) as client:
            yield client
        return
    workers = options.workers or min(options.shards, len(os.sched_getaffinity(0)))
    with local_cluster(workers) as local, Client(local) as client:
        yield client


def local_cluster(workers: int) -> LocalCluster:
    """WORKERS single-threaded worker processes and their scheduler, all listening on
    127.0.0.1 only: the HTTP servers that each starts whatever it is told (health and metrics)
    on free ports there, the scheduler's without a dashboard; their log lines silenced."""
    for logger in QUIET_LOGGERS:
        os.environ[f"DASK_LOGGING__{logger.upper()}"] = "critical"
    return LocalCluster(n_workers=workers, threads_per_worker=1, processes=True, host="127.0.0.1",
                        dashboard_address="127.0.0.1:0", scheduler_kwargs={"dashboard": False},
                        worker_dashboard_address="127.0.0.1:0", silence_logs=logging.CRITICAL)


def reads_standard_input(arguments: list[str]) -> bool:
    """True iff the command line takes the codes of --codes from standard input (`--codes -`,
    `--codes=-`, or an abbreviation of --codes that the program's option reader takes as it):
    then every shard must read what one machine would."""
    for index, argument in enumerate(arguments):
        if argument == "--":
            return False
        name, equals, value = argument.partition("=")
        if len(name) < len("--co") or not "--codes".startswith(name):
            continue
        given = value if equals else next(iter(arguments[index + 1:index + 2]), None)
        if given == "-":
            return True
    return False


def run_shards(client: Client, arguments: list[str], folder: str, shards: int,
               standard_input: Optional[bytes] = None) -> list[shard_task.ShardRun]:
    """The runs of shards 1..N in K order, each a task of its own that runs again when asked
    again (not pure); it stops at the first that failed, which is the last of the list. A task
    whose worker dies is Dask's to run again, on another worker, as many times as the
    scheduler's allowed-failures lets it (3 by default)."""
    futures = [client.submit(shard_task.run_shard, arguments, folder, k, shards, standard_input,
                             pure=False)
               for k in range(1, shards + 1)]
    runs = []
    for k, future in enumerate(futures, 1):
        try:
            runs.append(future.result())
        except KilledWorker:
            runs.append((1, b"", f"{NAME}: shard {k}/{shards}: the workers running it died "
                                 "too many times\n".encode(), 0.0))
        except Exception as error:  # noqa: BLE001 - a task's own failure, told as the shard's
            told = str(error) or type(error).__name__
            runs.append((1, b"", f"{NAME}: shard {k}/{shards}: {told}\n".encode(), 0.0))
        if runs[-1][0] != 0:
            client.cancel(futures[k:])
            break
    return runs


def merge(program: str, arguments: list[str], streams: bytes, output: Optional[int] = None) -> int:
    """Runs `stockmarket ARGUMENTS --merge -` on the shards' streams, its standard output and
    standard error the driver's own (or both OUTPUT, a file descriptor); its status."""
    sys.stdout.flush()
    done = subprocess.run([program, *arguments, "--merge", "-"], input=streams, stdout=output,
                          stderr=output)
    return done.returncode if done.returncode >= 0 else 128 - done.returncode


def answer(client: Client, program: str, options: Options) -> int:
    """The whole answer over the cluster: the shards, then the merge, or the failed shard's
    standard error and status."""
    # The codes of `--codes -` are read once, here, and each shard reads them as one run would.
    standard_input = sys.stdin.buffer.read() if reads_standard_input(options.arguments) else None
    runs = run_shards(client, options.arguments, os.getcwd(), options.shards, standard_input)
    status, _, stderr, _ = runs[-1]
    if status != 0:
        sys.stderr.buffer.write(stderr)
        sys.stderr.flush()
        return status
    # A complete shard tells its lines in its stream; anything it wrote beside is not lost.
    for _, _, stderr, _ in runs:
        sys.stderr.buffer.write(stderr)
    sys.stderr.flush()
    return merge(program, options.arguments, b"".join(stdout for _, stdout, _, _ in runs))


def main(argv: list[str]) -> int:
    try:
        options = parse(argv)
    except CommandLineError as error:
        tell(str(error))
        print(f"Try 'python3 -m {NAME} --help'.", file=sys.stderr)
        return USAGE_STATUS
    program = shutil.which(shard_task.PROGRAM)
    if program is None:
        tell(f"no {shard_task.PROGRAM} on PATH")
        return 1
    # Dask's own log lines would mix with the program's standard error, which must be one
    # machine's; what goes wrong is told below, in the driver's words. Its event loop's lines
    # too: on a loaded machine a connection attempt that timed out and was retried leaves
    # "Future exception was never retrieved" on the asyncio logger.
    for logger in QUIET_LOGGERS:
        logging.getLogger(logger).setLevel(logging.CRITICAL)
    with contextlib.ExitStack() as stack:
        try:
            client = stack.enter_context(cluster(options))
        except (OSError, TimeoutError) as error:
            tell(f"cannot reach {options.scheduler or 'a local cluster'}: {error}")
            return 1
        try:
            return answer(client, program, options)
        except KeyboardInterrupt:
            tell("interrupted")
            return 130
