#!/usr/bin/env bash
# Runs a command as a job of its own, the terminal's foreground one, so that Ctrl-C reaches the
# command alone. `make run` starts the menu through it: make, in the foreground beside the
# program, would take the Ctrl-C that the prompt handles for an interrupt of make, and report
# it. Ctrl-Z still stops make with the command, and `fg` resumes both. Without a terminal the
# command simply runs. The status is the command's.
# Usage: run_in_foreground.sh COMMAND [ARG...]
{ [ -t 0 ] && : </dev/tty; } 2>/dev/null || exec "$@"
# Job control works on the terminal of this shell's standard error, which may be a file or a
# pipe: the command keeps it, the shell takes the terminal.
exec 3>&2 2>/dev/tty
set -m
"$@" 2>&3 3>&-
status=$?
# The command stopped (Ctrl-Z): stop this shell's process group too, make's, so that the user's
# shell sees the job stopped; its `fg` continues this shell, which resumes the command.
while jobs %1 >/dev/null 2>&1; do
  kill -TSTP 0
  fg %1 >/dev/null
  status=$?
done
exit "$status"
