#!/usr/bin/env python3
"""Runs the stockmarket program under injected faults and checks that it fails loudly and loses
nothing: short of memory, an allocation failing on any of its threads, sales files of lines too
long to hold, ended by a signal in the middle of a report, a report past the file size limit with
SIGXFSZ at its default, folders littered with temporary files of earlier runs, a report folder
that cannot be flushed to disk, and too few file descriptors.

usage: fault_cases.py PROGRAM CASE   (CASE: one of CASES below)
Exit status 0 when the case passes, 1 when it fails, 77 when it cannot run here.
"""

import glob
import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from market_files import trading_day, write_busy_market, write_market

SKIP = 77
DAY = "5/3/2017"


def report_input() -> bytes:
    return ("3\nBUSY\n%s\n5\n" % DAY).encode()


def leftovers(folder: str) -> list:
    return glob.glob(os.path.join(folder, "*.tmp*"))


def write_wide_market(folder: str, stocks: int, trades: int) -> list:
    """`stocks` stocks, S0, S1, ..., each with `trades` trades on 5/3/2017; their codes."""
    codes = ["S%d" % n for n in range(stocks)]
    write_market(folder, {
        code: {"day.csv": trading_day(trades, lambda i, n=n: 20 + (i * 7 + n) % 13)}
        for n, code in enumerate(codes)})
    return codes


def case_memory(program: str, work: str) -> list:
    """A load that runs out of memory says so, names the way out and ends with status 1, never
    with an abort; the lazy market then answers the same questions within the same limit, and
    by default within the limit of the address space."""
    if os.environ.get("STOCKMARKET_SANITIZED"):
        return [SKIP, "the sanitizers reserve more address space than the limit allows"]
    codes = write_wide_market(work, 16, 100000)  # about 2.4 MB a stock once loaded, 38 MB in all
    # Beside them a file of NUL bytes, far larger than the market, which holds no trade and so
    # needs nothing: the figure of the line counts trade lines, not bytes.
    with open(os.path.join(work, codes[0], "sales_index.txt"), "a") as index:
        index.write("zeros.csv\n")
    with open(os.path.join(work, codes[0], "zeros.csv"), "wb") as zeros:
        zeros.truncate(256 << 20)

    def limit_memory():
        resource.setrlimit(resource.RLIMIT_AS, (48 << 20, 48 << 20))

    # The figure is the stocks' 43 MB and what the program itself maps beside them.
    result = subprocess.run([program, "-j", "1"], cwd=work, input=b"5\n", capture_output=True,
                            timeout=120, preexec_fn=lambda: resource.setrlimit(
                                resource.RLIMIT_AS, (40 << 20, 40 << 20)))
    failures = []
    if result.returncode != 1:
        failures.append("exit status %d, expected 1" % result.returncode)
    told = re.fullmatch(rb"stockmarket: out of memory while loading the market \(about (\d+) MB "
                        rb"needed\); --lazy loads one stock at a time\n", result.stderr)
    if not told or not 38 <= int(told.group(1)) <= 55:
        failures.append("standard error: %r" % result.stderr)
    if result.stdout:
        failures.append("a partial market was presented: %r" % result.stdout[:200])
    questions = []
    for code in codes:
        questions += ["--highest", code, DAY, "--lowest", code, DAY]
    full = subprocess.run([program, "-j", "1", "--full"] + questions, cwd=work,
                          capture_output=True, timeout=120)
    lazy = subprocess.run([program, "-j", "1", "--lazy", "--memory", "12M"] + questions, cwd=work,
                          capture_output=True, timeout=120, preexec_fn=limit_memory)
    if lazy.returncode != 0 or lazy.stderr or lazy.stdout != full.stdout:
        failures.append("the lazy market within the limit: status %d, %r, answers %s" % (
            lazy.returncode, lazy.stderr, "as the full load's" if lazy.stdout == full.stdout
            else "different from the full load's"))

    # Without --memory the lazy market holds half of what the address space limit allows, not
    # half the machine: under 80 MB it answers everything; told a limit beyond what the process
    # may hold, it runs out, and the line names --memory.
    def limit_memory_to(megabytes):
        return lambda: resource.setrlimit(resource.RLIMIT_AS, (megabytes << 20, megabytes << 20))

    default = subprocess.run([program, "-j", "1", "--lazy"] + questions, cwd=work,
                             capture_output=True, timeout=120, preexec_fn=limit_memory_to(80))
    if default.returncode != 0 or default.stderr or default.stdout != full.stdout:
        failures.append("the lazy market under 80 MB, no --memory: status %d, %r" % (
            default.returncode, default.stderr))
    beyond = subprocess.run([program, "-j", "1", "--lazy", "--memory", "1G"] + questions,
                            cwd=work, capture_output=True, timeout=120,
                            preexec_fn=limit_memory_to(48))
    expected = (b"stockmarket: out of memory while answering (--memory 1024 MB); a smaller "
                b"--memory holds fewer stocks\n")
    if beyond.returncode != 1 or beyond.stderr != expected:
        failures.append("the lazy market past its limit: status %d, %r" % (
            beyond.returncode, beyond.stderr))
    return failures


def peak_of(args: list, cwd: str, limit=None):
    """Runs args; its result and its peak resident set in bytes, from the child's own rusage."""
    def limit_memory():
        if limit is not None:
            resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        child = subprocess.Popen(args, cwd=cwd, stdout=out, stderr=err, preexec_fn=limit_memory)
        _, status, usage = os.wait4(child.pid, 0)
        out.seek(0)
        err.seek(0)
        result = subprocess.CompletedProcess(args, os.waitstatus_to_exitcode(status), out.read(),
                                             err.read())
    return result, usage.ru_maxrss * 1024


def case_long_lines(program: str, work: str) -> list:
    """Sales files of no trades but of bytes far beyond the memory given, a sparse file of NUL
    bytes without a line feed and a file of one line of 100 MB, are read a piece at a time beside
    the good files: the answers are those of the good files alone, the peak stays within
    --memory of the program on those files alone, even under an address space limit smaller
    than the files, and --check names each long line."""
    if os.environ.get("STOCKMARKET_SANITIZED"):
        return [SKIP, "the sanitizers reserve more address space than the limit allows"]
    good = {"ABC": {"good.csv": trading_day(50)}, "XYZ": {"day.csv": trading_day(80)}}
    write_market(os.path.join(work, "clean"), good)
    write_market(os.path.join(work, "hostile"), good)
    with open(os.path.join(work, "hostile", "ABC", "sales_index.txt"), "a") as index:
        index.write("zeros.csv\nlong.csv\n")
    with open(os.path.join(work, "hostile", "ABC", "zeros.csv"), "wb") as zeros:
        zeros.truncate(512 << 20)  # sparse: no disk, but read it must be
    with open(os.path.join(work, "hostile", "ABC", "long.csv"), "wb") as long_line:
        long_line.write(b"h\nh\n" + b"7" * (100 << 20) + b"\n" + DAY.encode() + b" 1:00:00 PM,3,4")
    with open(os.path.join(work, "clean", "ABC", "good.csv"), "a") as same:
        same.write(DAY + " 1:00:00 PM,3,4\n")
    questions = ["-j", "2"]
    for code in good:
        questions += ["--highest", code, DAY, "--lowest", code, DAY, "--summary", code, DAY]
    memory = 16 << 20
    failures = []
    for form in [[], ["--lazy", "--memory", "16M"]]:
        expected, program_alone = peak_of([program, "-d", "clean"] + form + questions, work)
        for limit in [None, 400 << 20]:
            got, peak = peak_of([program, "-d", "hostile"] + form + questions, work, limit)
            what = " ".join(form) or "full load"
            if limit:
                what += " under a limit of 400 MB"
            if got.returncode != 0 or got.stderr or got.stdout != expected.stdout:
                failures.append("%s: status %d, %r, answers %s" % (
                    what, got.returncode, got.stderr[-300:],
                    "as the good files'" if got.stdout == expected.stdout else "differ"))
            if peak > program_alone + memory:
                failures.append("%s: peak %d MB, the program alone %d MB" % (
                    what, peak >> 20, program_alone >> 20))
        check, _ = peak_of([program, "-d", "hostile", "--check"] + form, work)
        for place in [b"hostile/ABC/zeros.csv:1: longer than 4096 bytes\n",
                      b"hostile/ABC/long.csv:3: longer than 4096 bytes\n"]:
            if place not in check.stdout:
                failures.append("%s --check does not name %r: %r" % (
                    " ".join(form), place, check.stdout[-400:]))
    return failures


def report_being_written(pid: int, work: str) -> bool:
    """True iff the program holds a file of the report folder open with text in it: the unnamed
    file ("#<inode> (deleted)" in /proc) or a named temporary one."""
    descriptors = "/proc/%d/fd" % pid
    try:
        names = os.listdir(descriptors)
    except OSError:
        return False
    for name in names:
        try:
            target = os.readlink(os.path.join(descriptors, name))
            size = os.stat(os.path.join(descriptors, name)).st_size
        except OSError:
            continue
        if (os.path.dirname(target) == work and size > 0
                and (target.endswith(" (deleted)") or ".tmp." in target)):
            return True
    return False


def process_state(pid: int) -> str:
    """The state letter of /proc/PID/stat: "T" stopped, "Z" ended, "" gone."""
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().rsplit(")", 1)[1].split()[0]
    except (OSError, IndexError):
        return ""


def holds_signal(pid: int, number: int) -> bool:
    """True iff the program holds `number` back, as it does from naming its report to renaming
    it: a signal then lands after the rename, on a finished report."""
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("SigBlk:"):
                return bool(int(line.split()[1], 16) >> (number - 1) & 1)
    return False


def stop_while_writing(process: subprocess.Popen, work: str, number: int) -> bool:
    """Stops the program in the middle of its report, with text written and `number` not held,
    so that the signal sent next lands there; False if the report was done first."""
    deadline = time.monotonic() + 60
    while process.poll() is None and time.monotonic() < deadline:
        if report_being_written(process.pid, work):
            process.send_signal(signal.SIGSTOP)
            while process_state(process.pid) not in ("T", "t", "Z", ""):
                time.sleep(0.0001)
            if (process_state(process.pid) in ("T", "t") and report_being_written(process.pid, work)
                    and not holds_signal(process.pid, number)):
                return True
            process.send_signal(signal.SIGCONT)
        time.sleep(0.0005)
    return False


def signal_during_report(program: str, work: str, number: int) -> list:
    """One run of the report, ended by signal `number` half-way."""
    report = os.path.join(work, "price-change-5-3-2017.csv")
    earlier = b"".join(b"earlier report, line %d\n" % n for n in range(5000))
    with open(report, "wb") as old:
        old.write(earlier)
    before = sorted(os.listdir(work))

    def no_core_dump():  # SIGQUIT and SIGXCPU would leave one in the folder
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))

    process = subprocess.Popen([program, "-j", "1"], cwd=work, stdin=subprocess.PIPE,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                               preexec_fn=no_core_dump)
    process.stdin.write(report_input())
    process.stdin.close()
    if not stop_while_writing(process, work, number):
        process.kill()
        process.wait(timeout=60)
        return [SKIP, "the report was written before the signal could be sent"]
    process.send_signal(number)
    process.send_signal(signal.SIGCONT)
    status = process.wait(timeout=60)
    name = signal.Signals(number).name
    failures = []
    if status != -number:
        failures.append("%s: ended with %d, expected death by %s (%d in a shell)"
                        % (name, status, name, 128 + number))
    if sorted(os.listdir(work)) != before:
        failures.append("%s: the folder now holds %s" % (name, sorted(os.listdir(work))))
    with open(report, "rb") as kept:
        if kept.read() != earlier:
            failures.append("%s: the earlier report was changed" % name)
    return failures


def case_signal(program: str, work: str) -> list:
    """A signal in the middle of a report leaves nothing behind but the earlier report, byte for
    byte, and ends the program by that signal: SIGTERM, which the program could catch, SIGUSR1
    and SIGXCPU (from `ulimit -t`), which it need not, and SIGKILL, which nothing catches."""
    if not os.path.isdir("/proc/self/fd"):
        return [SKIP, "no /proc to see the report being written"]
    market = os.path.join(work, "market")
    write_busy_market(market, 400000)
    failures = []
    for number in (signal.SIGTERM, signal.SIGKILL, signal.SIGUSR1, signal.SIGXCPU):
        folder = os.path.realpath(os.path.join(work, signal.Signals(number).name))
        shutil.copytree(market, folder)
        outcome = signal_during_report(program, folder, number)
        if outcome and outcome[0] == SKIP:
            return outcome
        failures += outcome
    return failures


def case_file_size(program: str, work: str) -> list:
    """Past the file size limit, with SIGXFSZ at its default, the report is an ordinary error."""
    write_busy_market(work, 20000)

    def limit_file_size():
        signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
        resource.setrlimit(resource.RLIMIT_FSIZE, (100000, 100000))

    result = subprocess.run([program], cwd=work, input=report_input(), capture_output=True,
                            timeout=120, preexec_fn=limit_file_size)
    failures = []
    if result.returncode != 0:
        failures.append("exit status %d, expected 0" % result.returncode)
    if b"Error: Could not write price-change-5-3-2017.csv.\n" not in result.stdout:
        failures.append("no error line in: %r" % result.stdout[-300:])
    # A one-shot has standard error to tell why.
    result = subprocess.run([program, "--report", "BUSY", DAY], cwd=work, capture_output=True,
                            timeout=120, preexec_fn=limit_file_size)
    if (result.returncode, result.stdout, result.stderr) != (
            1, b"Error: Could not write price-change-5-3-2017.csv.\n",
            b"stockmarket: cannot write price-change-5-3-2017.csv: File too large\n"):
        failures.append("one-shot report past the limit: %r" % result)
    if leftovers(work) or os.path.exists(os.path.join(work, "price-change-5-3-2017.csv")):
        failures.append("files left: %s" % os.listdir(work))
    return failures


def case_leftovers(program: str, work: str) -> list:
    """Temporary files of earlier runs, under every name, never block a report."""
    write_busy_market(work, 10)
    report = os.path.join(work, "price-change-5-3-2017.csv")
    names = [report + ".tmp"] + [report + ".tmp%d" % n for n in range(1, 100)]
    names += [report + ".tmp." + "%06d" % n for n in range(100)]
    for name in names:
        with open(name, "w") as leftover:
            leftover.write("left over\n")
    result = subprocess.run([program], cwd=work, input=report_input(), capture_output=True,
                            timeout=60)
    failures = []
    if b"Output written to price-change-5-3-2017.csv\n" not in result.stdout:
        failures.append("the report was not written: %r" % result.stdout[-300:])
    if sorted(leftovers(work)) != sorted(names):
        failures.append("the leftovers changed")
    return failures


def run_as_nobody(program: str, args: list, work: str, stdin: bytes = b""):
    """Runs the program in `work` as nobody when this runs as root (root may write anywhere), so
    that the folder's own permissions hold; None when that cannot be done."""
    as_nobody = os.geteuid() == 0
    if as_nobody:
        for folder, _, files in os.walk(work):
            for name in [folder] + [os.path.join(folder, f) for f in files]:
                os.chown(name, 65534, 65534)

    def become_nobody():
        if as_nobody:
            os.setgroups([])
            os.setgid(65534)
            os.setuid(65534)

    try:
        return subprocess.run([program] + args, cwd=work, input=stdin, capture_output=True,
                              timeout=60, preexec_fn=become_nobody)
    except (PermissionError, subprocess.SubprocessError):
        return None


def case_unsynced_folder(program: str, work: str) -> list:
    """A report folder that can be written but not read cannot be flushed after the rename: the
    report is there and called written, with a warning that it may not survive a crash. Root
    reads any folder, so root runs the program as nobody."""
    write_busy_market(work, 10)
    out = os.path.join(work, "out")
    os.mkdir(out, 0o300)
    result = run_as_nobody(program, ["--report", "BUSY", DAY, "-o", "out"], work)
    if result is None:
        os.chmod(out, 0o700)
        return [SKIP, "cannot run the program as nobody"]
    os.chmod(out, 0o700)
    failures = []
    if result.returncode != 0:
        failures.append("exit status %d, expected 0" % result.returncode)
    if result.stdout != b"Output written to price-change-5-3-2017.csv\n":
        failures.append("standard output: %r" % result.stdout)
    expected = (b"stockmarket: out/price-change-5-3-2017.csv: written, but its folder could not "
                b"be synced: Permission denied; the report may not survive a crash\n")
    if result.stderr != expected:
        failures.append("standard error: %r" % result.stderr)
    if os.listdir(out) != ["price-change-5-3-2017.csv"]:
        failures.append("the report folder holds %s" % os.listdir(out))
    return failures


def case_read_only_folder(program: str, work: str) -> list:
    """A working folder that cannot be written blocks only what writes into it: listings and
    prices are answered, the menu's report fails with its own message, and only a one-shot
    report is refused up front."""
    write_busy_market(work, 10)
    os.chmod(work, 0o555)
    failures = []
    expectations = [
        (["--list"], b"", 0, b"BUSY  1  5/3/2017  5/3/2017  10\n", b""),
        (["--highest", "BUSY", DAY], b"", 0, None, b""),
        ([], report_input(), 0, None, b""),
        (["--report", "BUSY", DAY], b"", 2, b"",
         b"stockmarket: cannot write reports into '.': Permission denied\n"),
    ]
    for args, stdin, status, stdout, stderr in expectations:
        result = run_as_nobody(program, args, work, stdin)
        if result is None:
            os.chmod(work, 0o755)
            return [SKIP, "cannot run the program as nobody"]
        if result.returncode != status:
            failures.append("%s: exit status %d, expected %d" % (args, result.returncode, status))
        if stdout is not None and result.stdout != stdout:
            failures.append("%s: standard output %r" % (args, result.stdout))
        if result.stderr != stderr:
            failures.append("%s: standard error %r" % (args, result.stderr))
        if not args and b"Error: Could not write price-change-5-3-2017.csv.\n" not in result.stdout:
            failures.append("the menu's report did not say it failed: %r" % result.stdout[-200:])
    os.chmod(work, 0o755)
    return failures


def case_standard_input(program: str, work: str) -> list:
    """A failed read of standard input is an error, not the end of input: a folder as standard
    input, and an answer line too long for the memory there is."""
    write_busy_market(work, 10)
    failures = []
    folder_fd = os.open(work, os.O_RDONLY | os.O_DIRECTORY)
    try:
        result = subprocess.run([program], cwd=work, stdin=folder_fd, capture_output=True,
                                timeout=60)
    finally:
        os.close(folder_fd)
    if result.returncode != 1:
        failures.append("folder as input: exit status %d, expected 1" % result.returncode)
    if result.stderr != b"stockmarket: cannot read standard input: Is a directory\n":
        failures.append("folder as input: standard error %r" % result.stderr)
    if not result.stdout.endswith(b"Option: "):
        failures.append("folder as input: a line end was written as at the end of input")
    if os.environ.get("STOCKMARKET_SANITIZED"):
        return failures  # the sanitizers reserve more address space than the limit allows

    def limit_memory():
        resource.setrlimit(resource.RLIMIT_AS, (120 << 20, 120 << 20))

    line = b"1\n" + b"A" * (100 << 20) + b"\n5\n"
    result = subprocess.run([program, "-j", "1"], cwd=work, input=line, capture_output=True,
                            timeout=120, preexec_fn=limit_memory)
    if result.returncode != 1:
        failures.append("long line: exit status %d, expected 1" % result.returncode)
    if result.stderr != b"stockmarket: out of memory while answering\n":
        failures.append("long line: standard error %r" % result.stderr)
    return failures


def lowest_free_descriptor(pid: int) -> int:
    """The lowest descriptor number the process `pid` has not open."""
    used = {int(name) for name in os.listdir("/proc/%d/fd" % pid)}
    return next(n for n in range(len(used) + 1) if n not in used)


def case_descriptors(program: str, work: str) -> list:
    """Short of file descriptors the program answers as with plenty, full load and lazy alike, at
    any thread count: with a single descriptor to spare, the workers wait for one another's files.
    With none left at all it says so and ends with status 1, instead of answering from a market
    without the files it could not open."""
    if not os.path.isdir("/proc/self/fd"):
        return [SKIP, "no /proc to see the program's descriptors"]
    if os.environ.get("STOCKMARKET_SANITIZED"):
        return [SKIP, "the sanitizers' checks open descriptors of their own (a memory probe)"]
    write_wide_market(work, 24, 200)
    failures = []
    answers = [["--list"], ["--check"], ["--list", "S7"]]
    expected = [subprocess.run([program, "-j", "1", "--full"] + args, cwd=work,
                               capture_output=True, timeout=60) for args in answers]

    def runs_with(limit: int, args: list):
        def limit_descriptors():
            resource.setrlimit(resource.RLIMIT_NOFILE, (limit, limit))
        return subprocess.run([program] + args, cwd=work, capture_output=True, timeout=60,
                              preexec_fn=limit_descriptors)

    # The least limit under which one thread loads the market: one descriptor to spare.
    limit = next((n for n in range(4, 64) if (lambda r: r.returncode == 0 and r.stdout ==
                  expected[0].stdout)(runs_with(n, ["-j", "1", "--list"]))), None)
    if limit is None:
        return ["no descriptor limit below 64 lets one thread load the market"]
    for mode in (["--full"], ["--lazy"]):
        for threads in ("4", "16"):
            for args, whole in zip(answers, expected):
                for _ in range(3):
                    result = runs_with(limit, mode + ["-j", threads] + args)
                    if (result.returncode, result.stdout, result.stderr) != (
                            whole.returncode, whole.stdout, whole.stderr):
                        failures.append("%s -j %s %s under %d descriptors: status %d, %s, %r" % (
                            mode, threads, args, limit, result.returncode, "same answer"
                            if result.stdout == whole.stdout else "another answer",
                            result.stderr[-200:]))
                        break

    # The lazy menu, its indexes read, is left no descriptor before its first question.
    process = subprocess.Popen([program, "--lazy", "-j", "4"], cwd=work, stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    prompt = b""
    while not prompt.endswith(b"Option: "):
        piece = process.stdout.read1(4096)
        if not piece:
            break
        prompt += piece
    free = lowest_free_descriptor(process.pid)
    resource.prlimit(process.pid, resource.RLIMIT_NOFILE, (free, free))
    out, err = process.communicate(b"1\nS3\n5/3/2017\n5\n", timeout=60)
    if process.returncode != 1:
        failures.append("lazy without descriptors: exit status %d, expected 1" % process.returncode)
    wanted = (b"stockmarket: out of file descriptors while answering: cannot open S3/day.csv "
              b"(Too many open files)\n")
    if err != wanted:
        failures.append("lazy without descriptors: standard error %r" % err)
    if b"Highest price" in out or b"Stock does not exist." in out:
        failures.append("lazy without descriptors: an answer was given: %r" % out[-200:])
    return failures


def write_dated_market(folder: str, stocks: int, days: int, trades: int, files: int) -> None:
    """`stocks` stocks, each with `trades` trades on each of `days` days spread over `files` sales
    files."""
    dates = ["%02d/03/2017" % (day + 1) for day in range(days)]
    write_market(folder, {
        "S%d" % n: {"sales_%d.csv" % f: sum((trading_day(trades, lambda i, n=n: 20 + (i + n) % 11,
                                                         date) for date in dates[f::files]), [])
                    for f in range(files)}
        for n in range(stocks)})


def case_threads_under_limit(program: str, work: str) -> list:
    """Under an address space limit (`ulimit -v`) the program starts only the threads whose stacks
    and arenas fit beside the market, and says so when that is fewer than -j asks for: a market
    that fits is answered in every run, full or lazy, at any -j; where one stock cannot fit, the
    line says what reading it needs."""
    if os.environ.get("STOCKMARKET_SANITIZED"):
        return [SKIP, "the sanitizers reserve more address space than the limit allows"]
    busy, wide, small, large = (os.path.join(work, name)
                                for name in ("busy", "wide", "small", "large"))
    write_dated_market(busy, 60, 8, 1000, 4)  # 17 MB of files
    write_dated_market(wide, 200, 4, 600, 4)  # 19 MB
    write_dated_market(small, 100, 10, 150, 4)  # 5 MB
    write_dated_market(large, 1, 12, 25000, 2)  # 10 MB, one stock
    walk = ["--market", "1/1/2017.."]
    # market, limit in KB, arguments, and whether the limit leaves room for fewer threads than
    # -j asks for, which must then be told (elsewhere it may be, as the machine's mappings go)
    cases = [
        (busy, 60000, ["--lazy", "-j", "4"] + walk + ["--format", "csv"], False),
        (wide, 100000, ["--lazy", "--memory", "1", "-j", "15"] + walk, False),
        (small, 200000, ["--full", "-j", "15"] + walk, True),
        (small, 250000, ["--lazy", "-j", "15"] + walk, False),
        (small, 300000, ["--full"] + walk, False),
    ]
    cut = re.compile(rb"stockmarket: loading with \d+ threads?, not \d+: the address space limit "
                     rb"of \d+ MB leaves room for no more beside (the market|--memory \d+ [KM]B)\n")

    def limited(kilobytes):
        return lambda: resource.setrlimit(resource.RLIMIT_AS, (kilobytes << 10, kilobytes << 10))

    failures = []
    for market, limit, args, fewer in cases:
        whole = subprocess.run([program, "-d", market] + args, capture_output=True, timeout=60)
        outcomes = {}
        for _ in range(20):
            result = subprocess.run([program, "-d", market] + args, capture_output=True,
                                    timeout=60, preexec_fn=limited(limit))
            answered = (result.returncode == 0 and result.stdout == whole.stdout
                        and ((not fewer and not result.stderr) or cut.fullmatch(result.stderr)))
            if not answered:
                key = (result.returncode, result.stderr[-200:])
                outcomes[key] = outcomes.get(key, 0) + 1
        for (status, err), runs in outcomes.items():
            failures.append("%s %s under %d KB: %d of 20 runs gave status %d, %r" % (
                os.path.basename(market), " ".join(args), limit, runs, status, err))

    # One stock of some 7 MB once loaded under 12 MB: nothing but a larger limit helps, and the
    # line says how much reading the stock needs; the full load says what it needs.
    needs = [
        (["--lazy", "--memory", "1", "-j", "1"],
         rb"stockmarket: out of memory while answering \(--memory 1 KB\); reading its largest "
         rb"stock needs about (\d+) MB\n"),
        (["--full", "-j", "1"],
         rb"stockmarket: out of memory while loading the market \(about (\d+) MB needed\); "
         rb"without --full the answers read one stock at a time\n"),
    ]
    for args, told in needs:
        result = subprocess.run([program, "-d", large] + args + walk, capture_output=True,
                                timeout=60, preexec_fn=limited(12000))
        match = re.fullmatch(told, result.stderr)
        if result.returncode != 1 or not match or not 12 <= int(match.group(1)) <= 40:
            failures.append("%s under 12000 KB: status %d, %r" % (
                " ".join(args), result.returncode, result.stderr))
    return failures


def case_thread_allocation(program: str, work: str) -> list:
    """An allocation that fails on any of the program's threads, a loader worker, a worker reading
    ahead for the lazy market or the thread that stamps its files, ends the run with the one
    out-of-memory line and status 1, never by an abort, and names what would help of what was
    in use. The failure is injected by a library loaded into the program, whose path
    FAIL_ALLOCATION_LIBRARY gives; the first allocation on the thread fails, or a later one."""
    library = os.environ.get("FAIL_ALLOCATION_LIBRARY")
    if not library:
        return [SKIP, "FAIL_ALLOCATION_LIBRARY does not name the library that fails allocations"]
    if os.environ.get("STOCKMARKET_SANITIZED"):
        return [SKIP, "the sanitizers' runtime must come before any library loaded first"]
    # Long file names: a path of more than a few bytes is an allocation of the stamps' thread.
    name = "trades_of_the_fifth_of_march.csv"
    codes = ["S%d" % n for n in range(300)]
    write_market(work, {code: {name: trading_day(40, lambda i, n=n: 20 + (i + n) % 9)}
                        for n, code in enumerate(codes)})
    walk = ["--market", "1/1/2017..", "--format", "csv"]
    # The stamps' thread stamps the files as a lazy menu opens (the answers stamp a stock's files
    # at its read); the failure reaches the next question, of many.
    questions = "".join("1\n%s\n5/3/2017\n" % code for code in codes) + "5\n"
    beside = (b"; without --full the answers read one stock at a time, and a smaller -j starts "
              b"fewer threads\n")
    kinds = [  # thread, arguments, standard input, what standard error must say
        ("loader", ["--full", "-j", "4"] + walk, "",
         lambda err: err.startswith(b"stockmarket: out of memory while loading the market (about ")
         and err.endswith(b" MB needed with 4 threads)" + beside)),
        ("read-ahead", ["--lazy", "--memory", "64M", "-j", "4"] + walk, "",
         lambda err: err == b"stockmarket: out of memory while answering (--memory 64 MB, 4 "
         b"threads); a smaller --memory holds fewer stocks, and a smaller -j starts fewer "
         b"threads\n"),
        ("file-stamps", ["--lazy", "--memory", "64M", "-j", "1"], questions,
         lambda err: err == b"stockmarket: out of memory while answering (--memory 64 MB); a "
         b"smaller --memory holds fewer stocks\n"),
    ]
    failures = []
    mark = os.path.join(work, "failed")
    for thread, args, stdin, told in kinds:
        # The answers of an ordinary run: those of the full load, of the walk or of the menu.
        whole = subprocess.run([program, "--full"] + ([] if stdin else walk), cwd=work,
                               input=stdin.encode(), capture_output=True, timeout=60)
        for after in (0, 25):
            # Whether the stamps' thread stamps a file before the dialogue does is up to the
            # scheduler: a run whose thread allocated nothing is an ordinary run, and is tried
            # again, so that every run checks what it did.
            for _ in range(20):
                if os.path.exists(mark):
                    os.unlink(mark)
                environment = dict(os.environ, LD_PRELOAD=library, FAIL_ALLOCATION_THREAD=thread,
                                   FAIL_ALLOCATION_AFTER=str(after), FAIL_ALLOCATION_MARK=mark)
                result = subprocess.run([program] + args, cwd=work, input=stdin.encode(),
                                        capture_output=True, timeout=60, env=environment)
                failed = os.path.exists(mark)
                if failed and (result.returncode != 1 or not told(result.stderr)):
                    failures.append("%s, allocation %d failed: status %d, %r" % (
                        thread, after + 1, result.returncode, result.stderr))
                if not failed and (result.returncode, result.stdout, result.stderr) != (
                        0, whole.stdout, b""):
                    failures.append("%s, no allocation failed: status %d, %r" % (
                        thread, result.returncode, result.stderr))
                if failed or failures:
                    break
            else:
                failures.append("%s: no allocation %d in 20 runs" % (thread, after + 1))
    return failures


CASES = {"memory": case_memory, "long_lines": case_long_lines, "signal": case_signal,
         "file_size": case_file_size, "leftovers": case_leftovers,
         "unsynced_folder": case_unsynced_folder, "read_only_folder": case_read_only_folder,
         "standard_input": case_standard_input,
         "descriptors": case_descriptors, "threads_under_limit": case_threads_under_limit,
         "thread_allocation": case_thread_allocation}


def main() -> int:
    if len(sys.argv) != 3 or sys.argv[2] not in CASES:
        print("usage: fault_cases.py PROGRAM {%s}" % ",".join(CASES), file=sys.stderr)
        return 2
    program, name = os.path.abspath(sys.argv[1]), sys.argv[2]
    with tempfile.TemporaryDirectory(prefix="fault-%s-" % name) as work:
        failures = CASES[name](program, work)
    if failures and failures[0] == SKIP:
        print("%s: skipped: %s" % (name, failures[1]))
        return SKIP
    if failures:
        print("%s: FAILED" % name)
        for failure in failures:
            print("  " + failure)
        return 1
    print("%s: passed" % name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
