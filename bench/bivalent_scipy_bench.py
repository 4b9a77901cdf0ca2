#!/usr/bin/python3
"""The time scipy's solve_ivp takes on the bivalent evaluation kelvaris-bench
timed: reads the rates, the times and each curve's injections the bench
wrote, integrates every curve piece by piece (each injection, each buffer
gap, the dissociation after the last) with LSODA at the tolerances ours uses
(rtol 1e-10, atol 1e-12 x rmax1), the responses at the even times from
t_eval, and prints the best of three in ms.

usage: bivalent_scipy_bench.py FILE   (lines: ka1 kd1 rmax1 ka2 kd2 bulk;
end points; then per curve its injections as begin end concentration ...)
"""
import sys
import time

import numpy as np
from scipy.integrate import solve_ivp


def derivative(_, y, c, ka1, kd1, rmax1, ka2, kd2):
    b = rmax1 - y[0] - 2.0 * y[1]
    bridge = ka2 * y[0] * b - kd2 * y[1]
    return [ka1 * c * b - kd1 * y[0] - bridge, bridge]


def jacobian(_, y, c, ka1, kd1, rmax1, ka2, kd2):
    b = rmax1 - y[0] - 2.0 * y[1]
    d_ab = ka2 * (b - y[0])
    d_ab2 = -2.0 * ka2 * y[0] - kd2
    return [[-ka1 * c - kd1 - d_ab, -2.0 * ka1 * c - d_ab2], [d_ab, d_ab2]]


def curve(times, injections, rates):
    ka1, kd1, rmax1, ka2, kd2, bulk = rates
    out = np.zeros_like(times)
    pieces = []
    for k, (b, e, c) in enumerate(injections):
        pieces.append((b, e, c, bulk))
        pieces.append((e, injections[k + 1][0] if k + 1 < len(injections) else times[-1], 0.0, 0.0))
    y = np.zeros(2)
    for t0, t1, c, jump in pieces:
        if t1 <= t0:
            continue
        inside = (times > t0) & (times <= t1)
        asked = times[inside]
        # t1 is always asked for: the next piece starts from the state there.
        ts = asked if asked.size and asked[-1] == t1 else np.append(asked, t1)
        sol = solve_ivp(derivative, (t0, t1), y, method="LSODA", jac=jacobian, t_eval=ts,
                        args=(c, ka1, kd1, rmax1, ka2, kd2), rtol=1e-10, atol=1e-12 * rmax1)
        out[inside] = sol.y[:, :asked.size].sum(axis=0) + jump
        y = sol.y[:, -1]
    return out


def main():
    with open(sys.argv[1]) as f:
        rates = [float(x) for x in f.readline().split()]
        end, points = f.readline().split()
        times = np.linspace(0.0, float(end), int(points))
        curves = []
        for line in f:
            v = [float(x) for x in line.split()]
            curves.append([tuple(v[i:i + 3]) for i in range(0, len(v), 3)])
    best = float("inf")
    for _ in range(3):
        t0 = time.perf_counter()
        for injections in curves:
            curve(times, injections, rates)
        best = min(best, (time.perf_counter() - t0) * 1000.0)
    print(f"{best:.3f}")


if __name__ == "__main__":
    main()
