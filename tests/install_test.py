#!/usr/bin/env python3
"""Installs the build into a temporary prefix and runs the installed program there.

Usage: install_test.py CMAKE BUILD_DIR CONFIG SOURCE_DIR [DASK_PYTHON]

`cmake --install BUILD_DIR --prefix <temporary folder>` must put the program, the manual page,
the bash completion, the documents, the sample market (without any report a session left in
it) and the Dask driver (without the bytecode of a run from the source tree) in their places. The
installed program then answers a highest-price query and writes a report on a copy of the
installed sample market, and DASK_PYTHON, a Python that imports Dask, runs the installed driver
with PYTHONPATH naming its folder alone.
"""

import glob
import os
import shutil
import subprocess
import sys
import tempfile

DOC = os.path.join("share", "doc", "stockmarket")
EXPECTED_FILES = [
    os.path.join("bin", "stockmarket"),
    os.path.join("share", "man", "man1", "stockmarket.1"),
    os.path.join("share", "bash-completion", "completions", "stockmarket"),
    os.path.join(DOC, "README.md"),
    os.path.join(DOC, "CHANGELOG.md"),
    os.path.join(DOC, "copyright"),
]
SESSION_INPUT = b"1\nAXR\n6/3/2017\n3\nBNQ\n8/3/2017\n5\n"
REPORT_NAME = "price-change-8-3-2017.csv"
REPORT_HEADER = (b"Stock code, Date, Start time, Price of share, Volume of shares traded, "
                 b"Total value of shares traded\n")


def relative_files(root: str) -> set:
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def sample_market_files(root: str) -> set:
    return {path for path in relative_files(root)
            if not os.path.basename(path).startswith("price-change-")}


def installed_driver(prefix: str, python: str) -> list:
    """What is wrong with the driver installed under prefix, as lines; DASK_PYTHON's --help run
    of it with PYTHONPATH naming its folder, outside the source tree."""
    found = glob.glob(os.path.join(prefix, "lib", "python3*", "dist-packages", "stockmarket_dask"))
    if len(found) != 1:
        return [f"  the driver is not installed once under lib/python3*/dist-packages: {found}"]
    package = found[0]
    problems = [f"  installed with the driver: {name}" for name in sorted(os.listdir(package))
                if not name.endswith(".py")]
    env = dict(os.environ, PYTHONPATH=os.path.dirname(package))
    where = subprocess.run([python, "-c", "import stockmarket_dask as d; print(d.__file__)"],
                           cwd=prefix, env=env, capture_output=True, text=True, timeout=60)
    if os.path.dirname(where.stdout.strip()) != package:
        problems.append(f"  {python} imports the driver from elsewhere: "
                        f"{where.stdout}{where.stderr}")
    usage = subprocess.run([python, "-m", "stockmarket_dask", "--help"], cwd=prefix, env=env,
                           capture_output=True, text=True, timeout=60)
    if usage.returncode != 0 or not usage.stdout.startswith("usage: python3 -m stockmarket_dask"):
        problems.append(f"  python3 -m stockmarket_dask --help: status {usage.returncode}, "
                        f"{usage.stdout[:200]!r}{usage.stderr[-500:]!r}")
    return problems


def main() -> int:
    cmake, build, config, source = sys.argv[1:5]
    dask_python = sys.argv[5] if len(sys.argv) > 5 else None
    failures = []
    with tempfile.TemporaryDirectory(prefix="stockmarket-install-") as work:
        prefix = os.path.join(work, "prefix")
        # cmake --install rewrites the build's install_manifest.txt: the list of a real install
        # is renamed aside meanwhile (which works even where the file belongs to root).
        manifest = os.path.join(build, "install_manifest.txt")
        kept_manifest = manifest + ".kept"
        if os.path.exists(manifest):
            os.replace(manifest, kept_manifest)
        try:
            install = subprocess.run([cmake, "--install", build, "--prefix", prefix,
                                      "--config", config], capture_output=True, text=True)
        finally:
            if os.path.exists(kept_manifest):
                os.replace(kept_manifest, manifest)
            elif os.path.exists(manifest):
                os.remove(manifest)
        if install.returncode != 0:
            print(f"cmake --install failed with status {install.returncode}:\n"
                  f"{install.stdout}{install.stderr}")
            return 1

        for path in EXPECTED_FILES:
            if not os.path.isfile(os.path.join(prefix, path)):
                failures.append(f"  not installed: {path}")
        program = os.path.join(prefix, "bin", "stockmarket")
        if not os.access(program, os.X_OK):
            failures.append("  bin/stockmarket is not executable")

        installed_market = os.path.join(prefix, DOC, "examples", "data")
        want = sample_market_files(os.path.join(source, "examples", "data"))
        have = relative_files(installed_market)
        for path in sorted(want - have):
            failures.append(f"  sample market file not installed: {path}")
        for path in sorted(have - want):
            failures.append(f"  installed in the sample market but not part of it: {path}")
        if dask_python and subprocess.run([dask_python, "-c", "from distributed import Client"],
                                          cwd=work, capture_output=True).returncode == 0:
            failures += installed_driver(prefix, dask_python)
        else:
            print(f"the installed driver not run: {dask_python or 'no Python'} cannot import Dask "
                  "(Debian's python3-distributed)")
        if failures:
            print("\n".join(failures))
            return 1

        market = os.path.join(work, "market")
        shutil.copytree(installed_market, market)
        result = subprocess.run([program], cwd=market, input=SESSION_INPUT, capture_output=True,
                                timeout=120)
        output = result.stdout.decode(errors="replace")
        if result.returncode != 0:
            failures.append(f"  exit status {result.returncode}, expected 0")
        for line in ("Highest price: 23.4", f"Output written to {REPORT_NAME}"):
            if line + "\n" not in output:
                failures.append(f"  no line {line!r} in the output")
        if result.stderr:
            failures.append(f"  standard error not empty: {result.stderr!r}")
        report = os.path.join(market, REPORT_NAME)
        if not os.path.isfile(report):
            failures.append(f"  {REPORT_NAME} not written")
        else:
            with open(report, "rb") as handle:
                text = handle.read()
            if not text.startswith(REPORT_HEADER + b"BNQ, 8/3/2017, "):
                failures.append(f"  {REPORT_NAME} begins {text[:200]!r}")
        if failures:
            print("Installed program on the installed sample market:\n" + "\n".join(failures))
            print("Output:\n" + output)
            return 1
    print("installed files and a session with the installed program: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
