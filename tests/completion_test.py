#!/usr/bin/env python3
"""Runs the bash completion of stockmarket on command lines and checks what it offers.

Usage: completion_test.py COMPLETION_FILE PROGRAM

Each case is a command line with the cursor at its end and the completions expected there; the
options expected are those PROGRAM --help lists, and "--". The cases run once with the completion
on its own and, where bash-completion is installed, once more with its helpers loaded, as an
interactive shell has them. Skipped (status 77) without bash.
"""

import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

from market_files import write_file

SKIP = 77
BASH_COMPLETION = "/usr/share/bash-completion/bash_completion"
MARKET_CODES = {"AXR", "BNQ", "CVL"}


def options_of_help(program: str) -> set:
    """The options the lines of `program --help` begin with, such as "-d" and "--data"."""
    text = subprocess.run([program, "--help"], capture_output=True, text=True, check=True,
                          timeout=60).stdout
    options = set()
    for line in text.splitlines():
        match = re.match(r"\s+(?:(-\w), )?(--[\w-]+)", line)
        if match:
            options.update(option for option in match.groups() if option)
    return options


def fields_of(program: str, answer: list) -> set:
    """The fields --sort takes with `answer`, as the program names them when it refuses one."""
    refused = subprocess.run([program] + answer + ["--sort", "?"], capture_output=True, text=True,
                             timeout=60).stderr
    match = re.search(r"unknown field '\?' for --sort with --\w+: one of ([\w ]+)", refused)
    return set(match.group(1).split()) if match else set()


OPTIONS = set()  # filled from --help before the cases run
# The fields of each answer of rows, filled from the program before the cases run.
FIELDS = {name: set() for name in ("list", "list-code", "summary", "market", "market-stock",
                                   "market-day", "bars", "any", "both")}

# (command line, expected completions, whether the expected set is only a part of what is offered)
CASES = [
    ("stockmarket --hi", {"--highest"}, False),
    ("stockmarket -", OPTIONS, False),
    ("stockmarket ", OPTIONS, False),
    ("stockmarket --highest AXR 6/3/2017 --l", {"--lazy", "--limit", "--list", "--lowest"}, False),
    # Codes come from the market the line loads: the last -d/--data, else the current folder.
    ("stockmarket -d market --highest ", MARKET_CODES, False),
    ("stockmarket --data market --report B", {"BNQ"}, False),
    ("stockmarket --data=market --lowest ", MARKET_CODES, False),
    ("stockmarket -j 2 -dmarket --report C", {"CVL"}, False),
    ("stockmarket --lowest ", {"ZED"}, False),
    ("stockmarket -d market -d folders --highest ", set(), False),
    ("stockmarket --list Z", {"ZED"}, False),
    ("stockmarket -d market --list=B", {"BNQ"}, False),
    ("stockmarket --list ", {"ZED", "--check", "--highest"}, True),
    ("stockmarket -d market --list --ch", {"--chart", "--check"}, False),
    # Nothing is offered for a date, a thread count, or after "--".
    ("stockmarket --highest AXR ", set(), False),
    ("stockmarket -j ", set(), False),
    ("stockmarket --format ", {"text", "csv", "tsv", "json", "ndjson"}, False),
    ("stockmarket --format=j", {"json"}, False),
    ("stockmarket -d market --chart B", {"BNQ"}, False),
    ("stockmarket -d market --summary BNQ --pl", {"--plot"}, False),
    ("stockmarket -d market --bars C", {"CVL"}, False),
    ("stockmarket --bars AXR 6/3/2017 --ev", {"--every"}, False),
    ("stockmarket --bars AXR 6/3/2017 --every ", {"30s", "1m", "5m", "15m", "1h", "1d"}, False),
    ("stockmarket --market 6/3/2017 --sort ch", {"change"}, False),
    # --sort offers the columns of the answers of rows before it, all of them, after "+" and ",".
    ("stockmarket --market 6/3/2017 --sort ", FIELDS["market"], False),
    ("stockmarket --market 6/3/2017 --by stock --sort ", FIELDS["market-stock"], False),
    ("stockmarket --market 6/3/2017 --by=day --sort ", FIELDS["market-day"], False),
    ("stockmarket --market 6/3/2017 --by ", {"stock", "day"}, False),
    ("stockmarket --market 6/3/2017 --b", {"--by", "--bars", "--between"}, False),
    ("stockmarket --bars AXR 6/3/2017 --sort +date,tr", {"+date,trade_count"}, False),
    ("stockmarket --summary AXR --sort +v", {"+value", "+volume", "+vwap"}, False),
    ("stockmarket --summary AXR 6/3/2017 --sort ", FIELDS["summary"], False),
    ("stockmarket --bars AXR 6/3/2017 --every 1h --sort ", FIELDS["bars"], False),
    ("stockmarket --market 6/3/2017.. --ev", {"--every"}, False),
    ("stockmarket --market 6/3/2017 --every 1h --sort ", FIELDS["bars"], False),
    ("stockmarket --list --sort ", FIELDS["list"], False),
    ("stockmarket --list AXR --sort ", FIELDS["list-code"], False),
    ("stockmarket --list --market 6/3/2017 --sort ", FIELDS["both"], False),
    ("stockmarket --sort ", FIELDS["any"], False),
    # --per offers the same columns, one of them as it is.
    ("stockmarket --market 6/3/2017 --limit 5 --per ", FIELDS["market"], False),
    ("stockmarket --summary AXR --per v", {"value", "volume", "vwap"}, False),
    ("stockmarket --market 6/3/2017 --per +d", set(), False),
    ("stockmarket -- --hi", set(), False),
    # Folders, never plain files, for -d and -o; "-" (standard output) too for -o.
    ("stockmarket -d folders/a", {"folders/alpha"}, False),
    ("stockmarket --data=fol", {"folders"}, False),
    ("stockmarket -o folders/", {"folders/alpha", "folders/beta"}, False),
    ("stockmarket -o ", {"-", "folders", "market"}, False),
    # Files and "-" (standard input) for --codes; nothing to offer for a window or a volume.
    ("stockmarket --codes ", {"-", "folders", "market"}, True),
    ("stockmarket --codes market/code", {"market/code_index.txt"}, False),
    ("stockmarket --between ", set(), False),
    ("stockmarket --min-volume=", set(), False),
]


def bash_words(line: str) -> list:
    """The words bash hands a completion function for `line`: split at blanks, with "=" a word of
    its own as in the default COMP_WORDBREAKS, and an empty last word after a trailing blank."""
    words = []
    for token in line.split():
        words.extend(part for part in re.split(r"(=)", token) if part)
    if line.endswith(" "):
        words.append("")
    return words


def script(completion: str, with_helpers: bool) -> str:
    lines = ["set -u +e" if not with_helpers else "set +e"]
    if with_helpers:
        lines.append(f"source {shlex.quote(BASH_COMPLETION)}")
    lines.append(f"source {shlex.quote(completion)}")
    for line, _, _ in CASES:
        words = bash_words(line)
        lines += [
            f"COMP_LINE={shlex.quote(line)}; COMP_POINT=${{#COMP_LINE}}",
            "COMP_WORDS=(" + " ".join(shlex.quote(word) for word in words) + ")",
            f"COMP_CWORD={len(words) - 1}; COMPREPLY=()",
            "_stockmarket",
            'printf "%s\\n" "${COMPREPLY[@]}"; echo "@@"',
        ]
    return "\n".join(lines) + "\n"


def run_cases(bash: str, completion: str, work: str, with_helpers: bool) -> list:
    # Read as bytes: a text-mode read would turn a stray CR into a line end and hide it.
    result = subprocess.run([bash, "--norc", "--noprofile", "-c", script(completion, with_helpers)],
                            cwd=work, capture_output=True, timeout=60)
    mode = "with bash-completion" if with_helpers else "on its own"
    stdout = result.stdout.decode()
    if result.stderr:
        return [f"  {mode}: bash wrote to standard error:\n{result.stderr.decode()}"]
    answers = stdout.split("@@\n")[:-1]
    if len(answers) != len(CASES):
        return [f"  {mode}: {len(answers)} answers for {len(CASES)} cases:\n{stdout}"]
    failures = []
    for (line, expected, partial), answer in zip(CASES, answers):
        offered = {word.rstrip("/") for word in answer.split("\n") if word}
        if (not expected <= offered) if partial else offered != expected:
            failures.append(f"  {mode}: {line!r} offered {sorted(offered)}, "
                            f"expected {'at least ' if partial else ''}{sorted(expected)}")
    return failures


def main() -> int:
    completion = os.path.abspath(sys.argv[1])
    OPTIONS.update(options_of_help(sys.argv[2]))
    if "--help" not in OPTIONS:
        print(f"no options found in the output of {sys.argv[2]} --help")
        return 1
    OPTIONS.add("--")
    program = sys.argv[2]
    for name, answer in [("list", ["--list"]), ("list-code", ["--list", "AXR"]),
                         ("summary", ["--summary", "AXR"]), ("market", ["--market", "6/3/2017"]),
                         ("market-stock", ["--market", "6/3/2017", "--by", "stock"]),
                         ("market-day", ["--market", "6/3/2017", "--by", "day"]),
                         ("bars", ["--bars", "AXR", "6/3/2017"])]:
        FIELDS[name].update(fields_of(program, answer))
        if not FIELDS[name]:
            print(f"{program} names no fields for --sort with {' '.join(answer)}")
            return 1
        FIELDS["any"].update(FIELDS[name])
    FIELDS["both"].update(FIELDS["list"] & FIELDS["market"])
    bash = shutil.which("bash")
    if bash is None:
        print("bash not found: the completion cannot be run")
        return SKIP
    with tempfile.TemporaryDirectory(prefix="stockmarket-completion-") as work:
        # A CR LF line, an empty line and a last line without a line end.
        write_file(os.path.join(work, "market"), "code_index.txt", b"AXR\r\nBNQ\n\nCVL")
        write_file(work, "code_index.txt", b"ZED\n")
        for folder in ("alpha", "beta"):
            os.makedirs(os.path.join(work, "folders", folder))
        open(os.path.join(work, "folders", "a-file.txt"), "w").close()

        failures = run_cases(bash, completion, work, with_helpers=False)
        modes = "on its own"
        if os.path.isfile(BASH_COMPLETION):
            failures += run_cases(bash, completion, work, with_helpers=True)
            modes += " and with bash-completion"
        else:
            print(f"{BASH_COMPLETION} not found: the completion ran without its helpers only")
    if failures:
        print("\n".join(failures))
        return 1
    print(f"{len(CASES)} command lines completed as expected ({modes})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
