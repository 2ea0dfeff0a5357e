"""stockmarket's whole-market answers over many machines, on Dask.

Each shard of the market (every N-th stock of its code index) is one task that runs
`stockmarket ARGS --shard K/N --partial` on a worker; the driver then runs
`stockmarket ARGS --merge -` on the shards' streams, here, so that the answer, its standard
error and its status are those of `stockmarket ARGS` on one machine, byte for byte. Dask
schedules the tasks, retries one whose worker died and moves the streams; the program computes
every number and writes every byte.
"""
