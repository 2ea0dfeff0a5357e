#!/usr/bin/env python3
"""Runs the stockmarket dialogue on a pseudo-terminal, as a person at a keyboard meets it: the
line editor reads the answers, TAB completes stock codes and nothing else, each prompt recalls
its own answers, Ctrl-C cancels the line being typed and asks again (with the line editor or
without), but still ends the program once the line is taken, Ctrl-D at an empty prompt ends the
dialogue on a new line, and a terminal that hangs up ends it too instead of leaving the program
spinning. One-shot text answers show a code's control bytes as '?' there.

usage: terminal_cases.py PROGRAM DATA_DIR LINE_EDITING CASE
  LINE_EDITING: what the build has (libedit, readline or none)
  CASE: interrupt, interrupt_during_report, end_of_input, hang_up, control_bytes, completion,
        history, interrupt_without_line_editor
Exit status 0 when the case passes, 1 when it fails, 77 when the case needs line editing and the
build has none. Ctrl-C, Ctrl-D and a hang-up must do the same with the line editor and without.
"""

import fcntl
import os
import tempfile
import pty
import select
import signal
import struct
import subprocess
import sys
import termios
import time

from market_files import write_busy_market, write_market

SKIP = 77
PROMPT = b"Option: "
# Only a guard against a program that hangs: every step takes milliseconds.
PATIENCE = 30.0


class Terminal:
    """The program on the far side of a pseudo-terminal, and all it has written so far."""

    def __init__(self, program: str, args: list, ignore_hang_up: bool = False, cwd=None):
        self.pid, self.master = pty.fork()
        if self.pid == 0:
            if ignore_hang_up:
                signal.signal(signal.SIGHUP, signal.SIG_IGN)
            if cwd is not None:
                os.chdir(cwd)
            os.environ["TERM"] = "dumb"
            os.execv(program, [program] + args)
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
        self.output = b""
        self.status = None

    def type(self, keys: bytes) -> None:
        os.write(self.master, keys)

    def _read_some(self, deadline: float) -> bool:
        """Reads what has come; false when the program closed its side."""
        ready, _, _ = select.select([self.master], [], [], max(0.0, deadline - time.monotonic()))
        if not ready:
            return True
        try:
            chunk = os.read(self.master, 4096)
        except OSError:  # EIO: every process on the terminal has closed it
            return False
        self.output += chunk
        return bool(chunk)

    def wait_for(self, text: bytes, start: int) -> int:
        """Waits until `text` is written past offset `start`; the offset past it, or -1."""
        deadline = time.monotonic() + PATIENCE
        while time.monotonic() < deadline:
            at = self.output.find(text, start)
            if at >= 0:
                return at + len(text)
            if not self._read_some(deadline):
                break
        at = self.output.find(text, start)
        return at + len(text) if at >= 0 else -1

    def hang_up(self) -> None:
        os.close(self.master)
        self.master = None

    def wait_for_exit(self, drain: bool = True) -> str:
        """How the program ended: "exit N", "signal N", or "still running" (then killed).
        Without `drain` nothing more is read, so a program writing much stays blocked."""
        if self.status is None:
            self.status = self._wait_for_exit(drain)
        return self.status

    def _wait_for_exit(self, drain: bool) -> str:
        deadline = time.monotonic() + PATIENCE
        while time.monotonic() < deadline:
            if self.master is not None and drain:
                self._read_some(min(deadline, time.monotonic() + 0.05))
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid == self.pid:
                if os.WIFSIGNALED(status):
                    return f"signal {os.WTERMSIG(status)}"
                return f"exit {os.WEXITSTATUS(status)}"
            if self.master is None or not drain:
                time.sleep(0.05)
        os.kill(self.pid, signal.SIGKILL)
        os.waitpid(self.pid, 0)
        return "still running"


def case_interrupt(program: str, data: str) -> tuple:
    """A partly typed option, Ctrl-C, then 5: the partial line is gone, the prompt comes again
    on a line of its own, and 5 alone ends the dialogue."""
    terminal = Terminal(program, ["-d", data])
    failures = []
    shown = terminal.wait_for(PROMPT, 0)
    if shown < 0:
        return terminal, ["no first prompt"]
    terminal.type(b"1")
    echoed = terminal.wait_for(b"1", shown)
    if echoed < 0:
        return terminal, ["the typed 1 was never echoed"]
    terminal.type(b"\x03")
    again = terminal.wait_for(PROMPT, echoed)
    if again < 0:
        failures.append("Ctrl-C did not ask for the option again")
    elif b"\n" not in terminal.output[echoed:again]:
        failures.append("the prompt after Ctrl-C is not on a fresh line")
    terminal.type(b"5\n")
    ended = terminal.wait_for_exit()
    if ended != "exit 0":
        failures.append(f"after Ctrl-C and 5 the program ended with {ended}, not exit 0")
    if b"Enter stock code" in terminal.output or b"Error:" in terminal.output:
        failures.append("the cancelled 1 was taken as part of an answer")
    return terminal, failures


def case_interrupt_during_report(program: str, data: str) -> tuple:
    """Ctrl-C once the answers are taken, while a long report goes to the terminal (which is not
    read, so the program stays in the middle of it): the program ends by SIGINT as it did
    before it had a line editor."""
    with tempfile.TemporaryDirectory(prefix="stockmarket-terminal-") as work:
        write_busy_market(work, 100000)
        terminal = Terminal(program, ["-d", work, "-o", "-"])
        at = 0
        for prompt, answer in ((PROMPT, b"3\n"), (b"Enter stock code: ", b"BUSY\n"),
                               (b"Enter date (dd/mm/yyyy): ", b"5/3/2017\n")):
            at = terminal.wait_for(prompt, at)
            if at < 0:
                return terminal, [f"no prompt {prompt!r}"]
            terminal.type(answer)
        if terminal.wait_for(b"BUSY, 5/3/2017, ", at) < 0:
            return terminal, ["the report never began"]
        terminal.type(b"\x03")
        ended = terminal.wait_for_exit(drain=False)
    if ended != f"signal {signal.SIGINT.value}":
        return terminal, [f"Ctrl-C during the report: the program is {ended}, not ended by SIGINT"]
    return terminal, []


def case_end_of_input(program: str, data: str) -> tuple:
    """Ctrl-D at an empty prompt, of each kind, ends the dialogue with status 0, leaving the
    terminal on a new line."""
    failures = []
    for answers in ([], [b"1\n"], [b"1\n", b"AXR\n"]):
        terminal = Terminal(program, ["-d", data])
        at = 0
        for prompt, answer in zip(DIALOGUE_PROMPTS, answers + [b"\x04"]):
            at = terminal.wait_for(prompt, at)
            if at < 0:
                return terminal, [f"no prompt {prompt!r}"]
            terminal.type(answer)
        ended = terminal.wait_for_exit()
        after = terminal.output[at:]
        if ended != "exit 0":
            failures.append(f"Ctrl-D after {answers} ended the program with {ended}, not exit 0")
        if not after.endswith(b"\n") or after.strip(b"^D\r\n"):
            failures.append(f"Ctrl-D after {answers}: the terminal was left with {after!r}")
    return terminal, failures


# The prompts of one menu option, in the order they come.
DIALOGUE_PROMPTS = [PROMPT, b"Enter stock code: ", b"Enter date (dd/mm/yyyy): "]


def answer_prompts(terminal: Terminal, answers: list) -> list:
    """Types each answer once its prompt has come, option, code and date over again; the
    failures."""
    at = 0
    for n, answer in enumerate(answers):
        prompt = DIALOGUE_PROMPTS[n % len(DIALOGUE_PROMPTS)]
        at = terminal.wait_for(prompt, at)
        if at < 0:
            return [f"no prompt {prompt!r} for answer {n} ({answer!r})"]
        terminal.type(answer)
    return []


def case_completion(program: str, data: str) -> tuple:
    """TAB at the code prompt completes the market's codes, with no blank after one; at the
    option and date prompts it does nothing, and no prompt ever offers file names (the working
    folder holds code_index.txt and the stocks' folders)."""
    terminal = Terminal(program, ["-d", data], cwd=data)
    failures = answer_prompts(terminal, [b"\t\t1\n", b"\t\tB\t\n", b"6/3/2017\t\t\n",
                                         b"2\n", b"DT\t\n", b"\t\t6/3/2017\n", b"5\n"])
    ended = terminal.wait_for_exit()
    shown = terminal.output
    if ended != "exit 0":
        failures.append(f"the program ended with {ended}")
    if b"code_index" in shown or b"sales_index" in shown:
        failures.append("TAB offered file names")
    if b"AXR" not in shown.split(b"Enter stock code: ", 1)[-1].split(b"BNQ")[0]:
        failures.append("two TABs on an empty code did not list the codes")
    for expected in (b"Highest price: 4.2", b"Stock code: DTM\r\nDate: 6/3/2017\r\nLowest"):
        if expected not in shown:
            failures.append(f"no {expected!r}: the completed code or the date was wrong")
    if b"Stock does not exist." in shown or b"Error:" in shown:
        failures.append("a completed code or an option was not taken as it was")
    return terminal, failures


def case_history(program: str, data: str) -> tuple:
    """Each prompt recalls its own answers: Ctrl-P (the previous line) at the option prompt
    gives the option, at the code prompt the code, at the date prompt the date."""
    terminal = Terminal(program, ["-d", data])
    failures = answer_prompts(terminal, [b"1\n", b"AXR\n", b"6/3/2017\n"] + [b"\x10\n"] * 3 +
                              [b"5\n"])
    ended = terminal.wait_for_exit()
    if ended != "exit 0":
        failures.append(f"the program ended with {ended}")
    if terminal.output.count(b"Stock code: AXR\r\nDate: 6/3/2017\r\nHighest price: 23.4") != 2:
        failures.append("the recalled option, code and date did not ask the same again")
    if b"Error:" in terminal.output or b"Stock does not exist." in terminal.output:
        failures.append("a prompt recalled another prompt's answer")
    return terminal, failures


class PlainTerminal:
    """The program with standard input on a pseudo-terminal (its controlling terminal, so Ctrl-C
    there sends SIGINT) and standard output to a pipe: no line editor, whatever the build."""

    def __init__(self, program: str, args: list):
        self.master, slave = pty.openpty()

        def controlling_terminal():
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        self.process = subprocess.Popen([program] + args, stdin=slave, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, start_new_session=True,
                                        preexec_fn=controlling_terminal)
        os.close(slave)
        self.output = b""
        self.status = None

    def type(self, keys: bytes) -> None:
        os.write(self.master, keys)

    def wait_for(self, text: bytes, start: int) -> int:
        deadline = time.monotonic() + PATIENCE
        while self.output.find(text, start) < 0 and time.monotonic() < deadline:
            ready, _, _ = select.select([self.process.stdout], [], [], 0.1)
            if ready:
                chunk = os.read(self.process.stdout.fileno(), 4096)
                if not chunk:
                    break
                self.output += chunk
        at = self.output.find(text, start)
        return at + len(text) if at >= 0 else -1

    def wait_for_exit(self) -> str:
        if self.status is None:
            self.status = self._wait_for_exit()
        return self.status

    def _wait_for_exit(self) -> str:
        try:
            status = self.process.wait(PATIENCE)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            status = None
        self.output += self.process.stdout.read()
        self.process.stdout.close()
        os.close(self.master)
        if status is None:
            return "still running"
        return f"signal {-status}" if status < 0 else f"exit {status}"


def case_interrupt_without_line_editor(program: str, data: str) -> tuple:
    """Without a line editor, too, Ctrl-C at a prompt of a terminal drops the line typed and
    asks again on a fresh line, at the option prompt and at the code prompt."""
    terminal = PlainTerminal(program, ["-d", data])
    failures = []
    at = 0
    for prompt, keys in ((PROMPT, b"2"), (PROMPT, b"1\n"), (b"Enter stock code: ", b"AX"),
                         (b"Enter stock code: ", b"BNQ\n")):
        at = terminal.wait_for(prompt, at)
        if at < 0:
            failures.append(f"no prompt {prompt!r} before {keys!r}")
            break
        terminal.type(keys)
        if not keys.endswith(b"\n"):
            time.sleep(0.2)  # the keys reach the terminal's line before Ctrl-C drops it
            terminal.type(b"\x03")
    if at >= 0 and terminal.wait_for(b"Enter date (dd/mm/yyyy): ", at) >= 0:
        terminal.type(b"6/3/2017\n5\n")
    ended = terminal.wait_for_exit()
    # The typed keys and their line ends are echoed on the terminal, not on standard output.
    expected = (b"Option: \nOption: Enter stock code: \nEnter stock code: Enter date "
                b"(dd/mm/yyyy): Stock code: BNQ\n")
    if ended != "exit 0":
        failures.append(f"the program ended with {ended}, not exit 0")
    if expected not in terminal.output or b"Error:" in terminal.output:
        failures.append(f"the prompts were not asked again as they were: {terminal.output!r}")
    return terminal, failures


def case_hang_up(program: str, data: str) -> tuple:
    """The terminal goes away at a prompt while SIGHUP is ignored (nohup): the program sees the
    end of its input and ends on its own."""
    terminal = Terminal(program, ["-d", data], ignore_hang_up=True)
    if terminal.wait_for(PROMPT, 0) < 0:
        return terminal, ["no first prompt"]
    terminal.hang_up()
    ended = terminal.wait_for_exit()
    if not ended.startswith("exit"):
        return terminal, [f"after a hang-up the program is {ended}"]
    return terminal, []


CONTROL_CODE = "\x01\x1b[31mred"


def case_control_bytes(program: str, data: str) -> tuple:
    """A code with control bytes: one-shot text answers at a terminal show each as '?', as ls
    does, so the code cannot turn the terminal red; piped, the bytes are kept as stored."""
    with tempfile.TemporaryDirectory(prefix="stockmarket-terminal-") as work:
        write_market(work, {CONTROL_CODE: {"day.csv": ["05/03/2017 10:00:00 AM,20.5,100"]}})
        args = ["-d", work, "-o", work, "--list", "--list=" + CONTROL_CODE, "--chart", CONTROL_CODE]
        expected = (b"%s  1  5/3/2017  5/3/2017  1\n5/3/2017  1\nOutput written to "
                    b"price-chart-%s.svg\n")
        terminal = Terminal(program, args)
        ended = terminal.wait_for_exit()
        failures = []
        shown = terminal.output.replace(b"\r\n", b"\n")
        if ended != "exit 0" or shown != expected % (b"??[31mred", b"??[31mred"):
            failures.append(f"at a terminal ({ended}): {shown!r}")
        piped = subprocess.run([program] + args, capture_output=True, timeout=PATIENCE)
        raw = CONTROL_CODE.encode()
        if piped.returncode != 0 or piped.stdout != expected % (raw, raw):
            failures.append(f"piped: {piped!r}")
    return terminal, failures


# The cases that need a line editor in the build; the others run on every build.
EDITOR_CASES = {"completion", "history"}

CASES = {
    "interrupt": case_interrupt,
    "interrupt_during_report": case_interrupt_during_report,
    "end_of_input": case_end_of_input,
    "hang_up": case_hang_up,
    "control_bytes": case_control_bytes,
    "completion": case_completion,
    "history": case_history,
    "interrupt_without_line_editor": case_interrupt_without_line_editor,
}


def main() -> int:
    if len(sys.argv) != 5 or sys.argv[4] not in CASES:
        print(__doc__, file=sys.stderr)
        return 2
    program, data, line_editing, case = sys.argv[1:]
    if line_editing == "none" and case in EDITOR_CASES:
        print("the build has no line editing: nothing reads a terminal differently")
        return SKIP
    terminal, failures = CASES[case](os.path.abspath(program), os.path.abspath(data))
    terminal.wait_for_exit()
    if failures:
        print(f"{case} ({line_editing}):\n  " + "\n  ".join(failures))
        print("the terminal showed, at its end:\n" + repr(terminal.output[-2000:]))
        return 1
    print(f"{case} ({line_editing}): ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
