#!/usr/bin/python3
"""The time scipy takes for the profile intervals kelvaris-bench timed: reads
the points and starting values the bench wrote, fits ka, kd and Rmax shared
by every curve with least_squares, and profiles ka, kd, Rmax and KD (= kd/ka,
with ka refitted) with tools/profile_reference.py's Profile (least_squares
refits, brentq for the crossing). Prints the time in ms, then the lower and
upper bounds of ka, kd, Rmax and KD in that order ("nan" for an open side).

usage: interval_scipy_bench.py FILE   (lines: model tb te; then per curve
C and its t,r pairs; the last line the starting values ka kd Rmax)
"""
import os
import sys
import time

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from profile_reference import Profile, one_to_one  # noqa: E402


def read(path):
    with open(path) as f:
        lines = f.read().split("\n")
    model, tb, te = lines[0].split()
    if int(model) != 2:
        sys.exit("only the 1:1 model")
    tb, te = float(tb), float(te)
    curves = []
    for line in lines[1:-2]:
        v = np.array(line.split(), dtype=float)
        t, r = v[1::2], v[2::2]
        keep = t >= tb
        curves.append((v[0], t[keep], r[keep]))
    return tb, te, curves, [float(x) for x in lines[-2].split()]


def main(path):
    tb, te, curves, start = read(path)

    def residuals(p, ratio):
        ka, kd, rmax = p
        if ratio:
            kd = kd * ka
        return np.concatenate([r - one_to_one(t, c, tb, te, ka, kd, rmax) for c, t, r in curves])

    t0 = time.perf_counter()
    rates = Profile(lambda p: residuals(p, False), start, ["ka", "kd", "rmax"], [True, True, False])
    bounds = [rates.bounds(i) for i in range(3)]
    ratio_start = [rates.best[0], rates.best[1] / rates.best[0], rates.best[2]]
    ratio = Profile(lambda p: residuals(p, True), ratio_start, ["ka", "KD", "rmax"], [True, True, False])
    bounds.append(ratio.bounds(1))
    ms = (time.perf_counter() - t0) * 1000
    sides = [np.nan if side is None else side for pair in bounds for side in pair]
    print("%.1f" % ms, " ".join("%.17g" % v for v in sides))


main(sys.argv[1])
