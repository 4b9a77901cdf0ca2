#!/usr/bin/python3
"""Reference profile-likelihood intervals for the interval tests.

For each fit the script finds the optimum with scipy's least_squares, then
for every parameter holds it at trial values, refits the others with
least_squares and locates where the smallest sum of squares reaches
SSR_min * (1 + F(0.95; 1, n - p) / (n - p)) with scipy's brentq, after
stepping outward from the optimum until the profile rises above that level.
Rate constants and KD are stepped on a log scale; KD = kd/ka is profiled
with ka refitted and kd = KD * ka. None of this shares code with ours.

The data are those of the reference fits beside it: the noisy kinetic runs
of tools/kinetic_reference_fit.py (1:1 and mass transport, three curves)
and the noisy two-site points of tools/affinity_reference_fit.py, every
raw point one observation.

Run once by hand (Debian: python3-scipy):
    /usr/bin/python3 tools/profile_reference.py
the numbers live in tests/analysis/affinity_intervals_test.cpp and
tests/analysis/kinetic_intervals_test.cpp.

With --points the script profiles instead a 1:1 fit of a real run, from the
points kelvaris-cli exported (ka, kd and Rmax each >= 0, so a kd that ends
at 0 has an interval open below):
    build/bin/kelvaris-cli RUN ARGUMENTS... --points --json fit.json
    /usr/bin/python3 tools/profile_reference.py --points fit.json FLOW_CELL
The t200 binding run's numbers, with its arguments, live in
tests/cli/cli_kinetic_fit_test.cpp.
"""
import json
import os
import sys

import numpy as np
from scipy.optimize import brentq, least_squares
from scipy.stats import f as fdist

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import affinity_reference_fit as affinity  # noqa: E402
import kinetic_reference_fit as kinetic  # noqa: E402


def solve(residuals, start, fixed):
    """Least squares over the free entries of `start`; `fixed` maps index -> value."""
    free = [i for i in range(len(start)) if i not in fixed]
    full = np.array(start, dtype=float)
    for i, v in fixed.items():
        full[i] = v
    if not free:
        r = residuals(full)
        return r @ r, full
    scale = np.abs(full[free])

    def sub(a):
        x = full.copy()
        x[free] = a * scale
        return residuals(x)

    fit = least_squares(sub, np.ones(len(free)), xtol=1e-15, ftol=1e-15, gtol=1e-15, max_nfev=20000)
    x = full.copy()
    x[free] = fit.x * scale
    return fit.fun @ fit.fun, x


class Profile:
    def __init__(self, residuals, start, names, logs):
        self.residuals, self.names, self.logs = residuals, names, logs
        self.ssr, self.best = solve(residuals, start, {})
        self.n = residuals(self.best).size
        self.p = len(start)
        dof = self.n - self.p
        self.level = self.ssr * (1 + fdist.ppf(0.95, 1, dof) / dof)
        jac = least_squares(residuals, self.best, x_scale=np.abs(self.best), max_nfev=1).jac
        cov = np.linalg.inv(jac.T @ jac) * self.ssr / dof
        self.errors = np.sqrt(np.diag(cov))

    def excess(self, i, value):
        ssr, _ = solve(self.residuals, self.best, {i: value})
        return ssr - self.level

    def side(self, i, direction):
        x0, log = self.best[i], self.logs[i]
        step = min(max(self.errors[i] / x0, 1e-3), 0.5) if log else self.errors[i]
        inside = x0
        for _ in range(60):
            trial = inside * np.exp(direction * step) if log else inside + direction * step
            if self.excess(i, trial) > 0:
                if log:
                    u = brentq(lambda w: self.excess(i, np.exp(w)), np.log(inside), np.log(trial), xtol=1e-12,
                               rtol=1e-12)
                    return np.exp(u)
                return brentq(lambda v: self.excess(i, v), inside, trial, xtol=1e-12 * abs(x0), rtol=1e-12)
            inside, step = trial, 2 * step
        return None

    def bounds(self, i):
        """(lower, upper) of parameter i's interval, None for an open side."""
        return self.side(i, -1), self.side(i, 1)

    def report(self, title):
        print(title, "n", self.n, "p", self.p, "ssr %.10g" % self.ssr, "level %.10g" % self.level)
        for i, name in enumerate(self.names):
            low, high = self.bounds(i)
            print("  %-6s %.10g  [%s, %s]" % (name, self.best[i], "open" if low is None else "%.10g" % low,
                                               "open" if high is None else "%.10g" % high))


def kinetic_residuals(model, ratio):
    """Residuals over the kept points; with `ratio` the kd slot holds KD."""
    times = kinetic.TIMES
    eps = kinetic.noise(len(times) * 3).reshape(3, len(times))
    truth = {kinetic.one_to_one: [1e4, 0.02, 80.0], kinetic.mass_transport: [3e6, 1e4, 0.02, 80.0]}[model]
    data = [np.round(model(times, c, *truth) + eps[k], 3) for k, c in enumerate(kinetic.CONCENTRATIONS)]
    mask = times >= kinetic.TB
    ka = len(truth) - 3

    def residuals(p):
        q = np.array(p, dtype=float)
        if ratio:
            q[ka + 1] = p[ka + 1] * p[ka]
        return np.concatenate([d[mask] - model(times[mask], c, *q) for d, c in zip(data, kinetic.CONCENTRATIONS)])

    return residuals, [1.2e4, 0.025, 70.0] if ka == 0 else [3.3e6, 1.2e4, 0.025, 70.0]


def kinetics(model, title):
    residuals, start = kinetic_residuals(model, False)
    names = (["km"] if len(start) == 4 else []) + ["ka", "kd", "rmax"]
    logs = [True] * (len(start) - 1) + [False]
    Profile(residuals, start, names, logs).report(title)
    residuals, start = kinetic_residuals(model, True)
    start[-2] = start[-2] / start[-3]
    ratio = Profile(residuals, start, names[:-2] + ["KD", "rmax"], logs)
    ratio.report(title + " with kd = KD * ka")


def two_sites():
    rows = affinity.points()
    x = np.array([c for c, values in rows for _ in values])
    y = np.array([v for _, values in rows for v in values])
    start = [affinity.KD1, affinity.KD2, affinity.RMAX1, affinity.RMAX2]
    Profile(lambda p: y - affinity.local(x, *p), start, ["kd", "kd2", "rmax1", "rmax2"],
            [True, True, False, False]).report("two sites, local Rmax values")
    Profile(lambda p: y - affinity.shared(x, *p), start[:3], ["kd", "kd2", "global_rmax"],
            [True, True, False]).report("two sites, one shared Rmax")


def one_to_one(t, c, tb, te, ka, kd, rmax):
    """The 1:1 response of one injection from tb to te (zero before tb)."""
    kobs = c * ka + kd
    req = c * ka * rmax / kobs
    at_end = req * (1 - np.exp(-kobs * (te - tb)))
    with np.errstate(over="ignore"):  # the branches np.where leaves out may overflow
        assoc = req * (1 - np.exp(-kobs * (t - tb)))
        return np.where(t <= tb, 0.0, np.where(t <= te, assoc, at_end * np.exp(-kd * (t - te))))


def solve_bounded(residuals, start, fixed, lower, scale):
    """solve() with every parameter at or above `lower`, scaled by `scale`."""
    free = [i for i in range(len(start)) if i not in fixed]
    full = np.array(start, dtype=float)
    for i, v in fixed.items():
        full[i] = v

    def sub(a):
        x = full.copy()
        x[free] = a
        return residuals(x)

    fit = least_squares(sub, np.maximum(full[free], lower[free]), bounds=(lower[free], np.inf), x_scale=scale[free],
                        xtol=1e-15, ftol=1e-15, gtol=1e-15, max_nfev=20000)
    x = full.copy()
    x[free] = fit.x
    return fit.fun @ fit.fun, x


class BoundedProfile(Profile):
    """Profile with every parameter bounded below; a parameter that ends at
    its bound has an interval open below, and its upper side is found by
    stepping up from a tiny value. Others step on a log scale from 1 %."""

    def __init__(self, residuals, start, names, lower, scale):
        self.residuals, self.names = residuals, names
        self.lower, self.scale = np.array(lower, dtype=float), np.array(scale, dtype=float)
        self.ssr, self.best = solve_bounded(residuals, start, {}, self.lower, self.scale)
        self.n = residuals(self.best).size
        self.p = len(start)
        dof = self.n - self.p
        self.level = self.ssr * (1 + fdist.ppf(0.95, 1, dof) / dof)

    def excess(self, i, value):
        ssr, _ = solve_bounded(self.residuals, self.best, {i: value}, self.lower, self.scale)
        return ssr - self.level

    def side(self, i, direction):
        x0 = self.best[i]
        if x0 <= self.lower[i] + 1e-12 * self.scale[i]:
            if direction < 0:
                return None
            inside, trial = x0, self.scale[i] * 1e-6
            while self.excess(i, trial) <= 0:
                inside, trial = trial, trial * 4
            return brentq(lambda v: self.excess(i, v), inside, trial, xtol=1e-15 * trial, rtol=1e-12)
        inside, step = x0, 0.01
        for _ in range(60):
            trial = inside * np.exp(direction * step)
            if self.excess(i, trial) > 0:
                u = brentq(lambda w: self.excess(i, np.exp(w)), np.log(inside), np.log(trial), xtol=1e-12, rtol=1e-12)
                return np.exp(u)
            inside, step = trial, 2 * step
        return None


def exported_one_to_one(path, flow_cell):
    """The 1:1 fit of a flow cell as kelvaris-cli exported it with --points
    --json: the Kinetics stage's curves that have a model, each from its
    injection begin on, every point one observation; ka, kd and Rmax shared,
    each >= 0, fitted from a start of our own (ka 1e6, kd 1e-3, Rmax the
    largest response)."""
    with open(path) as f:
        summary = json.load(f)
    fits = {k["source"]: k for k in summary["kinetics"] if k["flow_cell"] == flow_cell}
    curves = []
    for curve in summary["stages"]["11"]["curves"]:
        k = fits.get(curve["source"])
        if k is None:
            continue
        if k["model"] != 2:
            sys.exit("only the 1:1 model (ka and kd) is profiled from an export")
        tb, te = k["params"]["tb"][0], k["params"]["te"][0]
        t, r = np.array(curve["t"]), np.array(curve["r"])
        keep = t >= tb
        curves.append((curve["concentration"], tb, te, t[keep], r[keep]))
    if not curves:
        sys.exit("no 1:1 fit of flow cell %d in %s" % (flow_cell, path))

    def residuals(p):
        return np.concatenate([r - one_to_one(t, c, tb, te, *p) for c, tb, te, t, r in curves])

    start = [1e6, 1e-3, max(r.max() for *_, r in curves)]
    BoundedProfile(residuals, start, ["ka", "kd", "rmax"], [0, 0, 0], start).report(
        "flow cell %d of %s, 1:1" % (flow_cell, path))


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "--points":
        exported_one_to_one(sys.argv[2], int(sys.argv[3]))
        sys.exit(0)
    kinetics(kinetic.one_to_one, "1:1")
    two_sites()
    kinetics(kinetic.mass_transport, "mass transport")
