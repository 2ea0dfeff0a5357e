#!/usr/bin/env python3
"""The set-up of `make test` (tests/set_up.sh) on machines it cannot be tried on for real: a
folder of stand-ins first on PATH plays id, sudo, apt-get, locale and localedef, logging every
call, and STOCKMARKET_TREAT_AS_MISSING plays the packages this machine has. Root installs,
a sudo without a password installs through sudo, a sudo that asks stops naming the packages,
and nothing missing does nothing.

usage: set_up_test.py SET_UP_SCRIPT
"""

import os
import subprocess
import sys
import tempfile

# Each stand-in logs its name and arguments, one call a line, then acts its part.
STAND_INS = {
    "id": 'echo "$FAKE_UID"',
    "sudo": 'if [ "$1 $2" = "-n true" ]; then exit "$FAKE_SUDO_STATUS"; fi\n'
            'echo "sudo $*" >> "$FAKE_LOG"\nshift\nexec "$@"',
    "apt-get": 'echo "apt-get $*" >> "$FAKE_LOG"',
    "localedef": 'echo "localedef $*" >> "$FAKE_LOG"\n'
                 '[ -z "$FAKE_LOCALEDEF_WORKS" ] || echo "${!#}" >> "$FAKE_MADE_LOCALES"',
    "locale": 'printf "C\\nPOSIX\\n$FAKE_LOCALES"\ncat "$FAKE_MADE_LOCALES" 2>/dev/null; true',
}

INSTALL = "env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends"

# (what, uid, sudo -n true status, packages treated as missing, locales there, localedef makes
#  the locale, arguments, status, lines of standard output, calls, what standard error holds)
CASES = [
    ("root installs what is missing", "0", 1, "nlohmann-json3-dev librsvg2-bin", "C.utf8\n",
     False, [], 0,
     ["Installing for the tests: nlohmann-json3-dev librsvg2-bin"],
     ["apt-get update", "apt-get install -y --no-install-recommends nlohmann-json3-dev "
      "librsvg2-bin"], ""),
    ("a sudo without a password installs through it", "1000", 0, "libgtest-dev", "C.utf8\n",
     False, [], 0,
     ["Installing for the tests: libgtest-dev"],
     ["sudo -n apt-get update", "apt-get update", "sudo -n " + INSTALL + " libgtest-dev",
      "apt-get install -y --no-install-recommends libgtest-dev"], ""),
    ("a sudo that asks for a password only names the packages", "1000", 1, "python3 libgtest-dev",
     "C.utf8\n", False, [], 1, [], [], "  apt-get install python3 libgtest-dev\n"),
    ("nothing missing does nothing", "1000", 1, "", "C.utf8\n", False, [], 0, [], [], ""),
    ("a missing locale is generated", "0", 1, "", "", True, [], 0,
     ["Generating the locale C.UTF-8 for the tests"],
     ["localedef -c -i C -f UTF-8 C.UTF-8"], ""),
    ("a locale that cannot be made is told", "0", 1, "", "", False, [], 1,
     ["Generating the locale C.UTF-8 for the tests"],
     ["localedef -c -i C -f UTF-8 C.UTF-8"], "still lack, after the install: locale C.UTF-8"),
    ("a dry run changes nothing", "0", 1, "librsvg2-bin python3-distributed", "C.utf8\n", False,
     ["--dry-run"], 0,
     ["Installing for the tests: librsvg2-bin python3-distributed", "  would run: apt-get update",
      "  would run: " + INSTALL + " librsvg2-bin python3-distributed"], [], ""),
]


def main() -> int:
    script = os.path.abspath(sys.argv[1])
    failures = []
    with tempfile.TemporaryDirectory(prefix="stockmarket-set-up-") as work:
        bin_dir = os.path.join(work, "bin")
        os.mkdir(bin_dir)
        for name, body in STAND_INS.items():
            path = os.path.join(bin_dir, name)
            with open(path, "w") as stand_in:
                stand_in.write("#!/usr/bin/env bash\n" + body + "\n")
            os.chmod(path, 0o755)
        for (what, uid, sudo_status, treated, locales, localedef_works, args, status, stdout,
             calls, stderr) in CASES:
            log = os.path.join(work, "log")
            made = os.path.join(work, "made_locales")
            for leftover in (log, made):
                if os.path.exists(leftover):
                    os.remove(leftover)
            env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"],
                       FAKE_UID=uid, FAKE_SUDO_STATUS=str(sudo_status), FAKE_LOG=log,
                       FAKE_LOCALES=locales, FAKE_MADE_LOCALES=made,
                       FAKE_LOCALEDEF_WORKS="yes" if localedef_works else "",
                       STOCKMARKET_TREAT_AS_MISSING=treated)
            result = subprocess.run(["bash", script] + args, env=env, capture_output=True,
                                    text=True, timeout=60)
            logged = open(log).read().splitlines() if os.path.exists(log) else []
            if result.returncode != status:
                failures.append(f"{what}: status {result.returncode}, not {status}")
            if result.stdout.splitlines() != stdout:
                failures.append(f"{what}: standard output {result.stdout!r}")
            if logged != calls:
                failures.append(f"{what}: calls {logged!r}")
            if stderr not in result.stderr or (not stderr and result.stderr):
                failures.append(f"{what}: standard error {result.stderr!r}")
    for failure in failures:
        print("FAILED:", failure)
    if not failures:
        print(f"set-up: all {len(CASES)} cases as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
