#!/usr/bin/env python3
"""Runs one end-to-end dialogue case against the stockmarket program.

A case is a folder:
  data/             files the program finds in its working directory (optional)
  market            instead of data/: the name of a data tree under tests/dialogue_markets/ that
                    several cases share, for cases that differ only in what they ask
  input             what is fed to standard input (optional; absent means no input at all)
  expected_output   the whole standard output, byte for byte
  args              the command-line arguments, one per line (optional; none when absent)
  expected_status   the exit status (optional; 0 when absent)
  expected_stderr   the whole standard error, byte for byte, with {work} standing for the
                    working folder (optional; absent means standard error must be empty)
  expected_files/   files expected in the working directory afterwards, byte for byte (optional)
  file_size_limit   the largest file, in bytes, the program may write (optional; stands in for a
                    full disk); SIGXFSZ stays at its default, as in a shell
  stdout            a file to send standard output to, such as /dev/full (optional; then
                    expected_output is not compared)

The data is copied to a fresh temporary folder and the program runs there. Afterwards the folder
must hold exactly the data files plus the expected files.
"""

import os
import resource
import shutil
import signal
import subprocess
import sys
import tempfile

# Data trees shared by several cases, each named by a case's `market` file.
SHARED_MARKETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "dialogue_markets")


def first_difference(expected: bytes, actual: bytes) -> str:
    expected_lines = expected.split(b"\n")
    actual_lines = actual.split(b"\n")
    for number in range(max(len(expected_lines), len(actual_lines))):
        want = expected_lines[number] if number < len(expected_lines) else None
        got = actual_lines[number] if number < len(actual_lines) else None
        if want != got:
            return (f"  first difference at line {number + 1}:\n"
                    f"    expected: {want!r}\n"
                    f"    actual:   {got!r}")
    return "  (no line differs)"


def files_under(root: str) -> dict:
    found = {}
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            found[os.path.relpath(path, root)] = path
    return found


def read(path: str) -> bytes:
    with open(path, "rb") as handle:
        return handle.read()


def run_case(program: str, case: str) -> list:
    name = os.path.basename(os.path.normpath(case))
    failures = []
    stdin_path = os.path.join(case, "input")
    stdin = read(stdin_path) if os.path.exists(stdin_path) else b""
    status_path = os.path.join(case, "expected_status")
    expected_status = int(read(status_path)) if os.path.exists(status_path) else 0
    args_path = os.path.join(case, "args")
    args = read(args_path).decode().split("\n") if os.path.exists(args_path) else []
    if args and args[-1] == "":
        args.pop()
    stderr_path = os.path.join(case, "expected_stderr")
    limit_path = os.path.join(case, "file_size_limit")
    limit = int(read(limit_path)) if os.path.exists(limit_path) else None

    def limit_file_size():
        signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
        if limit is not None:
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

    data = os.path.join(case, "data")
    market_path = os.path.join(case, "market")
    if os.path.exists(market_path):
        if os.path.isdir(data):
            return ["  the case has both data/ and a market file: it names one data tree"]
        data = os.path.join(SHARED_MARKETS, read(market_path).decode().strip())
        if not os.path.isdir(data):
            return [f"  no shared market {data}"]

    with tempfile.TemporaryDirectory(prefix=f"dialogue-{name}-") as work:
        if os.path.isdir(data):
            shutil.copytree(data, work, dirs_exist_ok=True)
        before = {path: read(full) for path, full in files_under(work).items()}
        stdout_path = os.path.join(case, "stdout")
        stdout_target = read(stdout_path).decode().strip() if os.path.exists(stdout_path) else None
        with open(stdout_target or os.devnull, "wb") as redirected:
            result = subprocess.run([os.path.abspath(program)] + args, cwd=work, input=stdin,
                                    stdout=redirected if stdout_target else subprocess.PIPE,
                                    stderr=subprocess.PIPE, timeout=120, restore_signals=False,
                                    preexec_fn=limit_file_size)

        if result.returncode != expected_status:
            failures.append(f"  exit status: expected {expected_status}, "
                            f"actual {result.returncode}")
        expected_output = read(os.path.join(case, "expected_output")) if not stdout_target else None
        if not stdout_target and result.stdout != expected_output:
            failures.append("standard output differs:\n" +
                            first_difference(expected_output, result.stdout))
        expected_stderr = b""
        if os.path.exists(stderr_path):
            expected_stderr = read(stderr_path).replace(b"{work}", os.path.realpath(work).encode())
        if result.stderr != expected_stderr:
            failures.append("standard error differs:\n" +
                            first_difference(expected_stderr, result.stderr))

        wanted = dict(before)
        expected_dir = os.path.join(case, "expected_files")
        if os.path.isdir(expected_dir):
            wanted.update({path: read(full) for path, full in files_under(expected_dir).items()})
        present = files_under(work)
        for path in sorted(set(wanted) | set(present)):
            if path not in present:
                failures.append(f"file {path} is missing")
            elif path not in wanted:
                failures.append(f"unexpected file {path} was left behind")
            else:
                actual = read(present[path])
                if actual != wanted[path]:
                    failures.append(f"file {path} differs:\n" +
                                    first_difference(wanted[path], actual))
    return failures


def main() -> int:
    if len(sys.argv) != 3:
        print("usage: run_dialogue.py PROGRAM CASE_FOLDER", file=sys.stderr)
        return 2
    program, case = sys.argv[1], sys.argv[2]
    failures = run_case(program, case)
    name = os.path.basename(os.path.normpath(case))
    if failures:
        print(f"{name}: FAILED")
        for failure in failures:
            print(failure)
        return 1
    print(f"{name}: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
