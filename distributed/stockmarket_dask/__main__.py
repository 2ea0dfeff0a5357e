"""`python3 -m stockmarket_dask`: the driver's command line (driver.py says what it does)."""

import sys

from stockmarket_dask.driver import main

# The guard keeps the worker processes of a local cluster, which start by importing the main
# module, from running the driver again.
if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
