#!/usr/bin/python3
"""Reference values for the noisy two-site affinity tests.

Makes the raw points of one analyte binding at two sites (deterministic noise,
rounded to 0.001 RU), fits them with scipy's curve_fit - an implementation
that shares no code with ours - and prints the points as C++ rows and the
fitted values with their standard errors. Every raw point is one
observation; the errors are sqrt(diag((J'J)^-1) * SSR/(N - M)), as
curve_fit gives them with absolute_sigma=False.

Run once by hand (Debian: python3-scipy); the numbers live in
tests/analysis/affinity_stage_test.cpp.
"""
import numpy as np
from scipy.optimize import curve_fit

KD1, KD2, RMAX1, RMAX2 = 2e-8, 1.5e-6, 30.0, 30.0
CONCENTRATIONS = [2e-9 * 3**k for k in range(10)]
REPEATS = 6


def noise():
    """Uniform in [-1, 1) RU from a fixed linear congruential sequence."""
    state = 2024
    while True:
        state = (state * 1103515245 + 12345) % 2**31
        yield 2.0 * state / 2**31 - 1.0


def points():
    n = noise()
    rows = []
    for c in CONCENTRATIONS:
        truth = RMAX1 * c / (KD1 + c) + RMAX2 * c / (KD2 + c)
        rows.append((c, [round(truth + next(n), 3) for _ in range(REPEATS)]))
    return rows


def shared(x, kd1, kd2, rmax):
    return rmax * x / (kd1 + x) + rmax * x / (kd2 + x)


def local(x, kd1, kd2, rmax1, rmax2):
    return rmax1 * x / (kd1 + x) + rmax2 * x / (kd2 + x)


def report(name, model, start, x, y):
    # Parameters of order 1 keep the solver's steps well scaled.
    scale = np.array(start)
    fit, cov = curve_fit(lambda x, *a: model(x, *(np.array(a) * scale)), x, y, p0=np.ones(len(start)),
                         xtol=1e-15, ftol=1e-15, gtol=1e-15, maxfev=100000)
    values = fit * scale
    errors = np.sqrt(np.diag(cov)) * scale
    print(name)
    for v, e in zip(values, errors):
        print(f"  {v:.10e}  +- {e:.10e}")


def main():
    rows = points()
    for c, values in rows:
        print("      {1, 1, %g, {%s}}," % (c, ", ".join(f"{v:.3f}" for v in values)))
    x = np.array([c for c, values in rows for _ in values])
    y = np.array([v for _, values in rows for v in values])
    report("two sites, one shared Rmax: KD1, KD2, Rmax", shared, [KD1, KD2, RMAX1], x, y)
    report("two sites, local Rmax values: KD1, KD2, Rmax1, Rmax2", local, [KD1, KD2, RMAX1, RMAX2], x, y)


if __name__ == "__main__":
    main()
