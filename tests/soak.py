#!/usr/bin/env python3
"""A long session on the sample market: 100,000 random menu cycles in one run must give exactly
the answers of the same input run in two halves with a restart between them, leave the same
reports, and keep peak memory flat (a run of a hundredth of the cycles peaks as high).

usage: soak.py PROGRAM SAMPLE_MARKET_FOLDER [CYCLES]
"""

import os
import random
import shutil
import subprocess
import sys
import tempfile
import threading
import time

MENU = (b"\nMENU OPTIONS:\n"
        b"1 - Highest share price and start time(s) of a stock in a date.\n"
        b"2 - Lowest share price and start time(s) of a stock in a date.\n"
        b"3 - Print price change for a stock code in a date.\n"
        b"5 - Exit.\n"
        b"Option: ")
PROMPT = b"Option: "


def cycles(count: int, seed: int) -> list:
    """Menu cycles as input text, each ending where the next menu begins."""
    rng = random.Random(seed)
    codes = ["AXR", "BNQ", "CVL", "DTM", "EGW", "axr", "NOPE", ""]
    result = []
    for _ in range(count):
        kind = rng.random()
        if kind < 0.05:
            result.append(rng.choice(["abc\n", "\n", "4\n", "0\n", "-1\n", "99999999999\n7\n"]))
            continue
        option = rng.choice(["1", "2", "1", "2", "3"]) + rng.choice(["", "", " x", "abc"])
        code = rng.choice(codes)
        text = option + "\n" + code + "\n"
        if code in codes[:5]:
            day = rng.randint(1, 31)
            text += rng.choice(["%d/3/2017", "%02d/03/2017", "%d/3/17"]) % day + "\n"
        result.append(text)
    return result


def run(program: str, market: str, work: str, text: str) -> tuple:
    """Runs one session in a fresh copy of the market; returns its output and exit status."""
    shutil.rmtree(work, ignore_errors=True)
    shutil.copytree(market, work)
    result = subprocess.run([program, "-j", "2"], cwd=work, input=text.encode(),
                            capture_output=True, timeout=1800)
    return result.stdout, result.returncode


def reports(folder: str) -> dict:
    found = {}
    for name in sorted(os.listdir(folder)):
        if name.startswith("price-change-"):
            with open(os.path.join(folder, name), "rb") as report:
                found[name] = report.read()
    return found


def peak_of(program: str, market: str, work: str, text: str) -> int:
    """The peak resident memory, in KiB, of a session that has answered `text`. It is read from
    the kernel's high-water mark while the program waits at its last prompt (a child's rusage
    would count the memory of the Python process it was forked from)."""
    shutil.rmtree(work, ignore_errors=True)
    shutil.copytree(market, work)
    process = subprocess.Popen([program, "-j", "2"], cwd=work, stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE)
    tail = [b"", 0]  # the last bytes written, and how many in all

    def drain():
        while True:
            chunk = process.stdout.read1(1 << 16)
            if not chunk:
                return
            tail[0] = (tail[0] + chunk)[-len(PROMPT):]
            tail[1] += len(chunk)

    reader = threading.Thread(target=drain)
    reader.start()
    process.stdin.write(text.encode())
    process.stdin.flush()
    seen, deadline = -1, time.monotonic() + 1800
    while time.monotonic() < deadline and not (tail[0] == PROMPT and tail[1] == seen):
        seen = tail[1]
        time.sleep(0.3)
    with open("/proc/%d/status" % process.pid) as status:
        peak = next(int(line.split()[1]) for line in status if line.startswith("VmHWM:"))
    process.stdin.write(b"5\n")
    process.stdin.close()
    process.wait(timeout=60)
    reader.join()
    return peak


def main() -> int:
    if len(sys.argv) not in (3, 4):
        print(__doc__, file=sys.stderr)
        return 2
    program, market = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    count = int(sys.argv[3]) if len(sys.argv) == 4 else 100000
    session = cycles(count, 20170306)
    half = count // 2
    scratch = "/dev/shm" if os.path.isdir("/dev/shm") else None  # reports are synced to disk
    with tempfile.TemporaryDirectory(prefix="soak-", dir=scratch) as root:
        whole, whole_status = run(program, market, os.path.join(root, "whole"),
                                     "".join(session) + "5\n")
        whole_reports = reports(os.path.join(root, "whole"))
        first, first_status = run(program, market, os.path.join(root, "halves"),
                                     "".join(session[:half]) + "5\n")
        # The second half runs in the same folder as the first, as a restarted session would.
        process = subprocess.run([program, "-j", "2"], cwd=os.path.join(root, "halves"),
                                 input=("".join(session[half:]) + "5\n").encode(),
                                 capture_output=True, timeout=1800)
        halves_reports = reports(os.path.join(root, "halves"))
        small_peak = peak_of(program, market, os.path.join(root, "peak"),
                             "".join(session[:count // 100]))
        large_peak = peak_of(program, market, os.path.join(root, "peak"), "".join(session))

    failures = []
    if (whole_status, first_status, process.returncode) != (0, 0, 0):
        failures.append("exit statuses %s" % [whole_status, first_status, process.returncode])
    if not first.endswith(MENU) or whole != first[:-len(MENU)] + process.stdout:
        failures.append("the whole session and the two halves answered differently")
    if whole_reports != halves_reports:
        failures.append("the reports differ")
    growth = large_peak - small_peak
    print("soak: %d cycles, %d bytes of answers, %d reports; peak %d KiB after %d cycles, "
          "%d KiB after %d (%+d KiB)" % (count, len(whole), len(whole_reports), small_peak,
                                         count // 100, large_peak, count, growth))
    if growth > 1024:
        failures.append("peak memory grew by %d KiB" % growth)
    for failure in failures:
        print("  FAILED: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
