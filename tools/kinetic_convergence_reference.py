#!/usr/bin/python3
"""Reference optima for the kinetic fit's convergence tests.

Two fits that used to stop short of their optimum:
  - the mass-transport model on four curves at 1, 2, 4 and 8 nM (km 3e8,
    ka 2e5, kd 5e-3, Rmax 40; injection 20-200 s; 2000 points 0.2 s apart;
    uniform noise of +-0.1 RU), started 20 % above the truth;
  - a weakly determined 1:1 fit of two curves at 10 and 30 nM (ka 1e5,
    kd 1e-2, Rmax 20; injection 0-120 s; points every second to 300 s;
    uniform noise of +-0.15 RU), started at half ka, twice kd and 0.6 Rmax.
The noise is the tests' own linear congruential sequence. Each is fitted
with scipy's least_squares (which shares no code with the program) at
tolerances far below the noise, on the points at or after the injection
begin, and printed with its standard errors sqrt(diag((J'J)^-1) SSR/(N-M)).

Run once by hand (Debian: python3-scipy); the numbers live in
tests/analysis/kinetic_convergence_test.cpp.
"""
import numpy as np
from scipy.optimize import least_squares
from scipy.special import lambertw


def lcg_noise(seed, n, size):
    """size * (u - 0.5), u from the 32-bit sequence state*1103515245+12345."""
    state, out = seed, []
    for _ in range(n):
        state = (state * 1103515245 + 12345) % 2**32
        out.append(size * (((state >> 8) & 0xFFFF) / 65535.0 - 0.5))
    return np.array(out)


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


def fit(name, model, concentrations, times, tb, te, truth, start, seed, size):
    noise = lcg_noise(seed, len(times) * len(concentrations), size).reshape(len(concentrations), len(times))
    data = [model(times, c, tb, te, *truth) + noise[i] for i, c in enumerate(concentrations)]
    mask = times >= tb

    def residuals(p):
        return np.concatenate([d[mask] - model(times[mask], c, tb, te, *p) for d, c in zip(data, concentrations)])

    r = least_squares(residuals, start, x_scale=np.abs(start), xtol=1e-15, ftol=1e-15, gtol=1e-15, max_nfev=20000)
    dof = r.fun.size - len(start)
    ssr = r.fun @ r.fun
    cov = np.linalg.inv(r.jac.T @ r.jac) * ssr / dof
    print(name, "values", ["%.10g" % v for v in r.x])
    print(name, "errors", ["%.6g" % v for v in np.sqrt(np.diag(cov))])
    print(name, "ssr", "%.10g" % ssr)


truth = [3e8, 2e5, 5e-3, 40.0]
fit("mass transport", mass_transport, [1e-9, 2e-9, 4e-9, 8e-9], np.arange(2000) * 0.2, 20.0, 200.0, truth,
    [1.2 * v for v in truth], 1, 0.2)
truth = [1e5, 1e-2, 20.0]
fit("weak 1:1", one_to_one, [1e-8, 3e-8], np.arange(0.0, 301.0), 0.0, 120.0, truth, [5e4, 2e-2, 12.0], 12345, 0.3)
