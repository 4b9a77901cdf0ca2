// Rate constants that a fit left at one of their limits (0 or the rate
// upper limit): the data cannot place them inside their range, and the
// status of the fit says so.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "model/curve_kinetics.h"

namespace kelvaris {

struct RateAtLimit {
  int curve = 0;  // raw curve whose record holds the slot
  int slot = 0;   // ksKm, ksKa or ksKd
  bool upper = false;
};

// The floating rate constants of the listed records (those their model
// uses, fitted and not following a link) that stand at 0 or at
// `rateUpperLimit`; each slot and side once, in slot order.
std::vector<RateAtLimit> RatesAtLimits(std::span<const TCurveKinetics> records, std::span<const int> curves,
                                       double rateUpperLimit);

// "kd at its limit 0: the dissociation is too slow to measure in this window".
std::string RateLimitNote(const RateAtLimit& limit, double rateUpperLimit);

// The fit's status text, followed by a note for each rate at a limit:
// "Fit OK; kd at its limit 0: ...".
std::string FitStatusWithLimits(int code, std::span<const RateAtLimit> limits, double rateUpperLimit);

// The note part of such a status ("" for a plain status).
std::string LimitNotesOf(const std::string& status);

// A status that says the fit converged, with or without notes.
bool StatusSaysConverged(const std::string& status);

}  // namespace kelvaris
