"""`python3 -m stockmarket_dask`: the driver's command line (driver.py says what it does)."""

import sys

# The guard keeps the worker processes of a local cluster, which start by importing the main
# module, from running the driver again.
if __name__ == "__main__":
    try:
        from stockmarket_dask.driver import main
    except ImportError as error:
        print(f"stockmarket_dask: {sys.executable} has no Dask ({error}); install Debian's "
              "python3-distributed, which Debian's python3 imports", file=sys.stderr)
        sys.exit(1)
    sys.exit(main(sys.argv[1:]))
