"""The task of one shard, run on a worker: the program on the worker's PATH, in the driver's
folder, over the stocks of shard K of N.

Workers need not have this package installed: the driver sends this module by value, so it uses
the standard library alone and returns plain values.
"""

import signal
import socket
import subprocess
import time
from typing import Optional

# What a task returns: the shard run's exit status, standard output (its partial stream),
# standard error, and the seconds the program ran, as the worker timed it.
ShardRun = tuple[int, bytes, bytes, float]

PROGRAM = "stockmarket"


def run_shard(arguments: list[str], folder: str, shard: int, shards: int,
              standard_input: Optional[bytes] = None) -> ShardRun:
    """Runs `stockmarket ARGUMENTS --shard SHARD/SHARDS --partial` in FOLDER, with STANDARD_INPUT
    (the driver's, when the command line reads it) or none; a run that cannot start, or that a
    signal ends, gets a status of 1 or 128 + the signal and a line saying so."""
    command = [PROGRAM, *arguments, "--shard", f"{shard}/{shards}", "--partial"]
    name = f"stockmarket_dask: shard {shard}/{shards} on {socket.gethostname()}"
    start = time.perf_counter()
    try:
        if standard_input is None:
            done = subprocess.run(command, cwd=folder, stdin=subprocess.DEVNULL,
                                  capture_output=True)
        else:
            done = subprocess.run(command, cwd=folder, input=standard_input, capture_output=True)
    except FileNotFoundError as error:
        missing = f"no folder {folder}" if error.filename == folder else f"no {PROGRAM} on PATH"
        return 1, b"", f"{name}: {missing}\n".encode(), 0.0
    except OSError as error:
        return 1, b"", f"{name}: cannot run {PROGRAM}: {error.strerror}\n".encode(), 0.0
    seconds = time.perf_counter() - start
    if done.returncode >= 0:
        return done.returncode, done.stdout, done.stderr, seconds
    ended = signal.Signals(-done.returncode).name
    return (128 - done.returncode, done.stdout,
            done.stderr + f"{name}: {PROGRAM} was ended by {ended}\n".encode(), seconds)
