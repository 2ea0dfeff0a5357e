#!/usr/bin/env python3
"""Runs the stockmarket dialogue on a pseudo-terminal, as a person at a keyboard meets it: the
line editor reads the answers, Ctrl-C cancels the line being typed and asks again, Ctrl-D at an
empty prompt ends the dialogue, and a terminal that hangs up ends it too instead of leaving the
program spinning.

usage: terminal_cases.py PROGRAM DATA_DIR LINE_EDITING CASE
  LINE_EDITING: what the build has (libedit, readline or none)
  CASE: interrupt, end_of_input, hang_up
Exit status 0 when the case passes, 1 when it fails, 77 when the build has no line editing.
"""

import fcntl
import os
import pty
import select
import signal
import struct
import sys
import termios
import time

SKIP = 77
PROMPT = b"Option: "
# Only a guard against a program that hangs: every step takes milliseconds.
PATIENCE = 30.0


class Terminal:
    """The program on the far side of a pseudo-terminal, and all it has written so far."""

    def __init__(self, program: str, data: str, ignore_hang_up: bool):
        self.pid, self.master = pty.fork()
        if self.pid == 0:
            if ignore_hang_up:
                signal.signal(signal.SIGHUP, signal.SIG_IGN)
            os.environ["TERM"] = "dumb"
            os.execv(program, [program, "-d", data])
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

    def wait_for_exit(self) -> str:
        """How the program ended: "exit N", "signal N", or "still running" (then killed)."""
        if self.status is None:
            self.status = self._wait_for_exit()
        return self.status

    def _wait_for_exit(self) -> str:
        deadline = time.monotonic() + PATIENCE
        while time.monotonic() < deadline:
            if self.master is not None:
                self._read_some(min(deadline, time.monotonic() + 0.05))
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid == self.pid:
                if os.WIFSIGNALED(status):
                    return f"signal {os.WTERMSIG(status)}"
                return f"exit {os.WEXITSTATUS(status)}"
            if self.master is None:
                time.sleep(0.05)
        os.kill(self.pid, signal.SIGKILL)
        os.waitpid(self.pid, 0)
        return "still running"


def case_interrupt(terminal: Terminal) -> list:
    """A partly typed option, Ctrl-C, then 5: the partial line is gone, the prompt comes again
    on a line of its own, and 5 alone ends the dialogue."""
    failures = []
    shown = terminal.wait_for(PROMPT, 0)
    if shown < 0:
        return ["no first prompt"]
    terminal.type(b"1")
    echoed = terminal.wait_for(b"1", shown)
    if echoed < 0:
        return ["the typed 1 was never echoed"]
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
    return failures


def case_end_of_input(terminal: Terminal) -> list:
    """Ctrl-D at the empty prompt ends the dialogue with status 0."""
    if terminal.wait_for(PROMPT, 0) < 0:
        return ["no first prompt"]
    terminal.type(b"\x04")
    ended = terminal.wait_for_exit()
    return [] if ended == "exit 0" else [f"Ctrl-D ended the program with {ended}, not exit 0"]


def case_hang_up(terminal: Terminal) -> list:
    """The terminal goes away at a prompt while SIGHUP is ignored (nohup): the program sees the
    end of its input and ends on its own."""
    if terminal.wait_for(PROMPT, 0) < 0:
        return ["no first prompt"]
    terminal.hang_up()
    ended = terminal.wait_for_exit()
    return [] if ended.startswith("exit") else [f"after a hang-up the program is {ended}"]


CASES = {
    "interrupt": (case_interrupt, False),
    "end_of_input": (case_end_of_input, False),
    "hang_up": (case_hang_up, True),
}


def main() -> int:
    if len(sys.argv) != 5 or sys.argv[4] not in CASES:
        print(__doc__, file=sys.stderr)
        return 2
    program, data, line_editing, case = sys.argv[1:]
    if line_editing == "none":
        print("the build has no line editing: nothing reads a terminal differently")
        return SKIP
    run, ignore_hang_up = CASES[case]
    terminal = Terminal(os.path.abspath(program), os.path.abspath(data), ignore_hang_up)
    failures = run(terminal)
    terminal.wait_for_exit()
    if failures:
        print(f"{case} ({line_editing}):\n  " + "\n  ".join(failures))
        print("the terminal showed:\n" + repr(terminal.output))
        return 1
    print(f"{case} ({line_editing}): ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
