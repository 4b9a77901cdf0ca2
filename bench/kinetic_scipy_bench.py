#!/usr/bin/python3
"""The time scipy's least_squares takes on the kinetic fit kelvaris-bench
timed: reads the points and starting values the bench wrote, fits ka, kd and
Rmax (and km) shared by every curve, and prints the best of three in ms.

usage: kinetic_scipy_bench.py FILE   (lines: model tb te; then per curve
C and its t,r pairs; the last line the starting values)
"""
import sys
import time

import numpy as np
from scipy.optimize import least_squares
from scipy.special import lambertw


def one_to_one(t, c, tb, te, ka, kd, rmax):
    kobs = c * ka + kd
    req = c * ka * rmax / kobs
    assoc = req * (1 - np.exp(-kobs * (t - tb)))
    at_end = req * (1 - np.exp(-kobs * (te - tb)))
    return np.where(t <= tb, 0.0, np.where(t <= te, assoc, at_end * np.exp(-kd * (t - te))))


def mass_transport(t, c, tb, te, km, ka, kd, rmax):
    kobs = c * ka + kd
    req = rmax * c * ka / kobs
    dtot = kobs * km + ka * kd * rmax
    tau = c * ka * ka * rmax / dtot
    h = kobs * kobs * km / dtot
    f = ka * rmax + km
    kf, cap = km / f, f / ka
    assoc = req * (1 - lambertw(tau * np.exp(np.minimum(tau - h * (t - tb), 700))).real / tau)
    at_end = req * (1 - lambertw(tau * np.exp(min(tau - h * (te - tb), 700))).real / tau)
    diss = -cap * lambertw(-(at_end / cap) * np.exp(-(kf * kd * (t - te) + at_end / cap))).real
    return np.where(t <= tb, 0.0, np.where(t <= te, assoc, diss))


def main(path):
    lines = open(path).read().split("\n")
    model, tb, te = lines[0].split()
    model, tb, te = int(model), float(tb), float(te)
    curves = []
    for line in lines[1:-2]:
        v = np.array(line.split(), dtype=float)
        t, r = v[1::2], v[2::2]
        keep = t >= tb
        curves.append((v[0], t[keep], r[keep]))
    start = np.array(lines[-2].split(), dtype=float)
    f = one_to_one if model == 2 else mass_transport

    def residuals(p):
        return np.concatenate([r - f(t, c, tb, te, *p) for c, t, r in curves])

    best = 1e30
    for _ in range(3):
        t0 = time.perf_counter()
        fit = least_squares(residuals, start, x_scale=np.abs(start))
        best = min(best, (time.perf_counter() - t0) * 1000)
    print("%.1f %d" % (best, fit.nfev))


main(sys.argv[1])
