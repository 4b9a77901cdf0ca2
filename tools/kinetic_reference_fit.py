#!/usr/bin/python3
"""Reference values for the noisy kinetic fit tests.

Simulates three injections (0.5, 1 and 2 uM) of one analyte from 10 to 110 s,
sampled every second from 0 to 300 s, with the 1:1 model and the
mass-transport model (closed forms, the latter through scipy.special.lambertw),
adds deterministic noise (the same sequence the C++ test makes), and fits ka,
kd and Rmax (and km) shared by the three curves with scipy's least_squares,
which shares no code with ours, on the points at or after the injection begin.
Standard errors are sqrt(diag((J'J)^-1) * SSR/(N - M)), the ka-kd
covariance the matching off-diagonal element.

Run once by hand (Debian: python3-scipy); the numbers live in
tests/analysis/kinetic_flow_cell_fit_test.cpp.
"""
import numpy as np
from scipy.optimize import least_squares
from scipy.special import lambertw

CONCENTRATIONS = [0.5e-6, 1e-6, 2e-6]
TB, TE = 10.0, 110.0
TIMES = np.arange(0.0, 301.0)


def noise(n):
    """Uniform in [-0.5, 0.5) RU from a fixed linear congruential sequence."""
    state, out = 7, []
    for _ in range(n):
        state = (state * 1103515245 + 12345) % 2**31
        out.append(state / 2**31 - 0.5)
    return np.array(out)


def one_to_one(t, c, ka, kd, rmax):
    kobs = c * ka + kd
    req = c * ka * rmax / kobs
    assoc = req * (1 - np.exp(-kobs * (t - TB)))
    at_end = req * (1 - np.exp(-kobs * (TE - TB)))
    diss = at_end * np.exp(-kd * (t - TE))
    return np.where(t <= TB, 0.0, np.where(t <= TE, assoc, diss))


def mass_transport(t, c, km, ka, kd, rmax):
    kobs = c * ka + kd
    req = rmax * c * ka / kobs
    dtot = kobs * km + ka * kd * rmax
    tau = c * ka * ka * rmax / dtot
    h = kobs * kobs * km / dtot
    f = ka * rmax + km
    kf, cap = km / f, f / ka

    def assoc(x):
        return req * (1 - lambertw(tau * np.exp(tau - h * (x - TB))).real / tau)

    at_end = assoc(TE)
    diss = -cap * lambertw(-(at_end / cap) * np.exp(-(kf * kd * (t - TE) + at_end / cap))).real
    return np.where(t <= TB, 0.0, np.where(t <= TE, assoc(t), diss))


def fit(model, truth, start):
    kept = TIMES[TIMES >= TB]
    eps = noise(len(TIMES) * len(CONCENTRATIONS)).reshape(len(CONCENTRATIONS), len(TIMES))
    data = [np.round(model(TIMES, c, *truth) + eps[i], 3) for i, c in enumerate(CONCENTRATIONS)]
    mask = TIMES >= TB

    def residuals(p):
        return np.concatenate([d[mask] - model(kept, c, *p) for d, c in zip(data, CONCENTRATIONS)])

    r = least_squares(residuals, start, x_scale=np.abs(start), xtol=1e-15, ftol=1e-15, gtol=1e-15)
    dof = r.fun.size - len(start)
    s2 = (r.fun @ r.fun) / dof
    cov = np.linalg.inv(r.jac.T @ r.jac) * s2
    print(model.__name__, "values", ["%.10g" % v for v in r.x])
    print(model.__name__, "errors", ["%.10g" % v for v in np.sqrt(np.diag(cov))])
    ka = len(start) - 3
    print(model.__name__, "ka-kd covariance", "%.10g" % cov[ka, ka + 1])
    print(model.__name__, "ssr", "%.10g" % (r.fun @ r.fun))


if __name__ == "__main__":
    fit(one_to_one, [1e4, 0.02, 80.0], [1.2e4, 0.025, 70.0])
    fit(mass_transport, [3e6, 1e4, 0.02, 80.0], [3.3e6, 1.2e4, 0.025, 70.0])
