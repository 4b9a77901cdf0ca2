"""pandas.read_csv over the load benchmark's file; prints the best of three
wall times in seconds."""
import sys
import time

import pandas

best = float("inf")
for _ in range(3):
    start = time.perf_counter()
    frame = pandas.read_csv(sys.argv[1], sep="\t", header=None, engine="c")
    best = min(best, time.perf_counter() - start)
    del frame
print(f"{best:.4f}")
