#!/usr/bin/python3
"""Reference responses for the binding models over a schedule of injections.

Integrates each model's rate equations numerically with
scipy.integrate.solve_ivp (Radau, rtol 1e-12), one segment at a time (each
injection, each stretch of buffer after it) so that every injection edge is
hit exactly and the state is carried from one segment into the next. It
shares no code with the closed forms it checks:

  OneToOne       dAB/dt = ka1 C (rmax1 - AB) - kd1 AB
  MassTransport  the two compartments in balance: the flux km (C - Cs) into
                 the layer at the surface equals the binding there,
                 dR/dt = ka1 Cs (rmax1 - R) - kd1 R, solved for Cs each step
  Heterogeneous  two independent OneToOne sites
  TwoState       dAB/dt  = ka1 C B - kd1 AB - ka2 AB + kd2 AB*,
                 dAB*/dt = ka2 AB - kd2 AB*, B = rmax1 - AB - AB*
  Drift          OneToOne plus drift (t - first begin) after the first begin

The bulk jump is added at times inside an injection (begin < t <= end).
Two schedules: one injection (a multi-cycle curve) and five of rising
concentration with buffer between (a single-cycle curve).

Run once by hand (Debian: python3-scipy):
  /usr/bin/python3 tools/binding_reference.py
The rows it prints live in tests/model/binding_closed_form_test.cpp.
"""
import numpy as np
from scipy.integrate import solve_ivp

MULTI = [(100.0, 280.0, 50e-9)]
SINGLE = [(100.0, 160.0, 6.25e-9), (280.0, 340.0, 12.5e-9), (460.0, 520.0, 25e-9),
          (640.0, 700.0, 50e-9), (820.0, 880.0, 100e-9)]
MULTI_TIMES = [50, 100, 101, 150, 280, 281, 400, 900]
SINGLE_TIMES = [100, 101, 130, 160, 220, 280, 310, 340, 500, 520, 700, 760, 880, 881, 1200]

BASE = dict(ka1=2e5, kd1=5e-3, rmax1=80.0, ka2=0.0, kd2=0.0, rmax2=0.0, km=0.0, drift=0.0, bulk=3.0)


def rates(**changes):
    r = dict(BASE)
    r.update(changes)
    return r


def one_to_one(r):
    def rhs(_, y, c):
        return [r['ka1'] * c * (r['rmax1'] - y[0]) - r['kd1'] * y[0]]
    return rhs, 1, lambda y: y[0]


def mass_transport(r):
    def rhs(_, y, c):
        ka, kd, rmax, km = r['ka1'], r['kd1'], r['rmax1'], r['km']
        free = rmax - y[0]
        # km (c - cs) = ka cs free - kd R, linear in cs
        cs = (km * c + kd * y[0]) / (km + ka * free)
        return [ka * cs * free - kd * y[0]]
    return rhs, 1, lambda y: y[0]


def heterogeneous(r):
    def rhs(_, y, c):
        return [r['ka1'] * c * (r['rmax1'] - y[0]) - r['kd1'] * y[0],
                r['ka2'] * c * (r['rmax2'] - y[1]) - r['kd2'] * y[1]]
    return rhs, 2, lambda y: y[0] + y[1]


def two_state(r):
    def rhs(_, y, c):
        ab, abs_ = y
        free = r['rmax1'] - ab - abs_
        return [r['ka1'] * c * free - r['kd1'] * ab - r['ka2'] * ab + r['kd2'] * abs_,
                r['ka2'] * ab - r['kd2'] * abs_]
    return rhs, 2, lambda y: y[0] + y[1]


def segments(schedule, last):
    """(start, end, concentration) of every injection and the buffer after it."""
    out = []
    for k, (begin, end, c) in enumerate(schedule):
        out.append((begin, end, c))
        out.append((end, schedule[k + 1][0] if k + 1 < len(schedule) else last, 0.0))
    return out


def responses(model, r, schedule, times, drift=False):
    rhs, size, response = model(r)
    first = schedule[0][0]
    values = {t: 0.0 for t in times if t <= first}
    y = np.zeros(size)
    for start, end, c in segments(schedule, max(times) + 1.0):
        inside = [t for t in times if start < t <= end]
        if end > start:
            sol = solve_ivp(rhs, (start, end), y, method='Radau', rtol=1e-12, atol=1e-15,
                            t_eval=sorted(set(inside + [end])), args=(c,))
            assert sol.success, sol.message
            for i, t in enumerate(sol.t):
                if t in inside:
                    values[t] = response(sol.y[:, i])
            y = sol.y[:, -1]
    out = []
    for t in times:
        v = values[t]
        if any(b < t <= e for b, e, _ in schedule):
            v += r['bulk']
        if drift and t > first:
            v += r['drift'] * (t - first)
        out.append(v)
    return out


CASES = [
    ('OneToOne', one_to_one, rates(), False),
    ('MassTransport', mass_transport, rates(km=1e7), False),
    ('Heterogeneous', heterogeneous, rates(ka2=1e6, kd2=5e-2, rmax2=30.0), False),
    ('TwoState', two_state, rates(kd1=1e-2, ka2=4e-3, kd2=1e-3), False),
    ('Drift', one_to_one, rates(drift=0.01), True),
]


def cpp_rates(r):
    return '{%s}' % ', '.join('%.9g' % r[k] for k in
                              ('ka1', 'kd1', 'rmax1', 'ka2', 'kd2', 'rmax2', 'km', 'drift', 'bulk'))


def print_row(name, model, r, drift, schedule_name, schedule, times):
    values = responses(model, r, schedule, times, drift)
    print('      {BindingModel::%s, %s, %s,\n       {%s}},' % (
        name, cpp_rates(r), schedule_name, ', '.join('%.9g' % v for v in values)))


def main():
    for name, model, r, drift in CASES:
        print_row(name, model, r, drift, 'kMulti', MULTI, MULTI_TIMES)
        print_row(name, model, r, drift, 'kSingle', SINGLE, SINGLE_TIMES)
    # Two equal eigenvalues during the injection: ka1 C = ka2, kd1 = kd2 = 0.
    print_row('TwoState', two_state, rates(kd1=0.0, ka2=1e-2, kd2=0.0), False, 'kMulti', MULTI, MULTI_TIMES)
    # Transport so slow against binding that y0 e^y0 overflows a double.
    print_row('MassTransport', mass_transport, rates(ka1=1e7, kd1=1e-4, rmax1=100.0, km=1e4), False,
              'kSingle', SINGLE, SINGLE_TIMES)


if __name__ == '__main__':
    main()
