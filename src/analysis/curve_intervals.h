// The intervals that apply to one kinetic curve: its own parameters', and
// for a parameter it follows (a shared ka, kd, Rmax...) the interval of the
// curve it follows.
#pragma once

#include <span>
#include <vector>

#include "analysis/profile_interval.h"
#include "model/curve_kinetics.h"

namespace kelvaris {

// In slot order (km, ka, kd, rmax, tb, te, bulk, a0), then KD when ka and kd
// belong to one curve; only those that were computed. `raw` indexes `records`.
std::vector<ParameterInterval> CurveIntervals(const FitIntervals& intervals, std::span<const TCurveKinetics> records,
                                              int raw);

}  // namespace kelvaris
