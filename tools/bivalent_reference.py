#!/usr/bin/python3
"""Reference responses of the bivalent analyte model.

The model: A + B <-> AB (ka1 1/(M*s), kd1 1/s), AB + B <-> AB2 (ka2 1/(RU*s),
kd2 1/s), free sites B = rmax1 - AB - 2*AB2 in RU,
    dAB/dt  = ka1*C*B - kd1*AB - ka2*AB*B + kd2*AB2
    dAB2/dt = ka2*AB*B - kd2*AB2
response R = AB + AB2, plus the bulk jump while an injection flows
(begin < t <= end); 0 at and before the first injection's begin; C is the
injection's concentration while it flows, 0 otherwise.

Two cases: a multi-cycle curve (one injection) and a single-cycle one (five
injections of rising concentration, the bound state carried from each into
the next). Integrated with scipy.integrate.solve_ivp (Radau, rtol 1e-12,
atol 1e-14 RU), which shares no code with ours, piece by piece between every
injection edge and every asked time, so that each is reached by a step and
none is interpolated. LSODA at the same tolerances is run beside it; the
largest relative difference between the two is printed as a check.

Run once by hand (Debian: python3-scipy):
    /usr/bin/python3 tools/bivalent_reference.py
the numbers live in tests/model/binding_bivalent_test.cpp.
"""
import numpy as np
from scipy.integrate import solve_ivp

RATES = dict(ka1=1.0e5, kd1=1.0e-3, rmax1=120.0, ka2=2.0e-4, kd2=5.0e-3, bulk=3.0)

MULTI_CYCLE = dict(
    injections=[(10.0, 130.0, 50e-9)],
    times=[5.0, 10.0, 40.0, 130.0, 130.5, 200.0, 400.0],
)

SINGLE_CYCLE = dict(
    injections=[(20.0 + 150.0 * k, 80.0 + 150.0 * k, 6.25e-9 * 2**k) for k in range(5)],
    times=[20.0, 50.0, 80.0, 120.0, 170.0, 200.0, 230.0, 380.0, 500.0, 680.0, 700.0, 1000.0, 1200.0],
)


def derivative(_, y, c, r):
    ab, ab2 = y
    b = r["rmax1"] - ab - 2.0 * ab2
    bridge = r["ka2"] * ab * b - r["kd2"] * ab2
    return [r["ka1"] * c * b - r["kd1"] * ab - bridge, bridge]


def jacobian(_, y, c, r):
    ab, ab2 = y
    b = r["rmax1"] - ab - 2.0 * ab2
    d_bridge_ab = r["ka2"] * (b - ab)
    d_bridge_ab2 = -2.0 * r["ka2"] * ab - r["kd2"]
    return [[-r["ka1"] * c - r["kd1"] - d_bridge_ab, -2.0 * r["ka1"] * c - d_bridge_ab2],
            [d_bridge_ab, d_bridge_ab2]]


def concentration(t_mid, injections):
    """The concentration flowing at a time strictly inside a piece."""
    for begin, end, c in injections:
        if begin < t_mid < end:
            return c
    return 0.0


def responses(case, method):
    injections, times = case["injections"], case["times"]
    first = injections[0][0]
    edges = sorted({e for b, en, _ in injections for e in (b, en)} | {t for t in times if t > first})
    state, at = np.zeros(2), {first: np.zeros(2)}
    for t0, t1 in zip(edges, edges[1:]):
        if t0 < first:
            continue
        c = concentration(0.5 * (t0 + t1), injections)
        sol = solve_ivp(derivative, (t0, t1), state, method=method, jac=jacobian, args=(c, RATES),
                        rtol=1e-12, atol=1e-14)
        if not sol.success:
            raise RuntimeError(sol.message)
        state = sol.y[:, -1]
        at[t1] = state
    out = []
    for t in times:
        if t <= first:
            out.append(0.0)
            continue
        flowing = any(b < t <= e for b, e, _ in injections)
        out.append(at[t].sum() + (RATES["bulk"] if flowing else 0.0))
    return out


def main():
    for name, case in (("multi-cycle", MULTI_CYCLE), ("single-cycle", SINGLE_CYCLE)):
        radau, lsoda = responses(case, "Radau"), responses(case, "LSODA")
        worst = max(abs(a - b) / max(abs(a), 1e-300) for a, b in zip(radau, lsoda) if a != 0.0)
        print(f"// {name} (Radau; LSODA differs by at most {worst:.1e} relative)")
        for t, r in zip(case["times"], radau):
            print(f"{{{t:g}, {r:.10g}}},")


if __name__ == "__main__":
    main()
