/*
 * Turns checked parameter values and covariances into findings that carry ready texts. CheckLimits
 * reports a parameter sitting at a bound and, separately, an open interval. CheckCorrelations
 * scans each pair of a row-major m×m covariance. CheckSaturation tests the fraction of sites
 * occupied at the highest concentration. Numbers are printed with three significant digits through
 * CheckNumber.
 */
#include "analysis/fit_checks.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "analysis/fit_check_format.h"

namespace kelvaris {

std::string CheckNumber(double value) {
  char text[32];
  // With %.3g, 0.0123 prints as "0.0123" and 300 as "300", while very small or large values switch
  // to exponent form.
  std::snprintf(text, sizeof text, "%.3g", value);
  return text;
}

std::string WithLabel(std::string_view label, std::string text) {
  if (label.empty()) return text;
  return std::string(label) + ": " + text;
}

namespace {

// Enough decimals that a correlation short of ±1 does not show as 1.
std::string CorrelationText(double r) {
  char text[32];
  // For r = 0.99996, three and four decimals both round to 1 ("1.000", "1.0000"); five decimals
  // give "0.99996", which is below 1, so the loop stops there. It also stops at 8 decimals, or at
  // once when |r| is already 1 or more.
  for (int decimals = 3;; ++decimals) {
    std::snprintf(text, sizeof text, "%.*f", decimals, r);
    if (decimals >= 8 || std::fabs(std::strtod(text, nullptr)) < 1 || std::fabs(r) >= 1) return text;
  }
}

const char* OpenSides(const CheckedParameter& p) {
  // Called only when at least one side is open, so "above" stands for the upper side alone.
  if (p.lowerOpen && p.upperOpen) return "on both sides";
  return p.lowerOpen ? "below" : "above";
}

}  // namespace

std::vector<FitFinding> CheckLimits(std::span<const CheckedParameter> parameters) {
  std::vector<FitFinding> found;
  for (const CheckedParameter& p : parameters) {
    // One parameter can yield two findings: one for being at its limit and one for an open
    // interval.
    if (p.limit != lsFree) {
      const char* side = p.limit == lsLower ? "lower" : "upper";
      found.push_back({"parameter-at-limit", fcLimits, {p.name}, -1, p.value,
                       p.name + " at its " + side + " limit " + CheckNumber(p.value) +
                           ": the data cannot place it within its range"});
    }
    if (p.lowerOpen || p.upperOpen)
      found.push_back({"interval-open", fcLimits, {p.name}, -1, p.value,
                       p.name + " is not determined by the data: its interval is open " + OpenSides(p)});
  }
  return found;
}

std::vector<FitFinding> CheckCorrelations(std::span<const CheckedParameter> parameters,
                                          std::span<const double> covariance) {
  std::vector<FitFinding> found;
  const std::size_t m = parameters.size();
  // A covariance shorter than m² entries yields no findings.
  if (covariance.size() < m * m) return found;
  auto at = [&](std::size_t i, std::size_t j) { return covariance[i * m + j]; };
  for (std::size_t i = 0; i < m; ++i)
    for (std::size_t j = i + 1; j < m; ++j) {
      const double vi = at(i, i), vj = at(j, j), c = at(i, j);
      // Pairs whose variances are not positive and finite, or whose covariance is not finite, are
      // skipped.
      if (!(vi > 0 && vj > 0 && std::isfinite(vi) && std::isfinite(vj) && std::isfinite(c))) continue;
      const double r = c / std::sqrt(vi * vj);
      // The negated comparison also skips a NaN r.
      if (!(std::fabs(r) > kCorrelationLimit)) continue;
      const std::string &a = parameters[i].name, &b = parameters[j].name;
      found.push_back({"parameters-correlated", fcCorrelation, {a, b}, -1, r,
                       a + " and " + b + " cannot be told apart (correlation " + CorrelationText(r) + ", |r| > " +
                           CheckNumber(kCorrelationLimit) + ")"});
    }
  return found;
}

std::vector<FitFinding> CheckSaturation(std::string_view kdName, std::string_view rmaxName, double kd,
                                        double highestConcentration, int curve) {
  if (!(kd > 0 && highestConcentration > 0)) return {};
  // For example, a concentration of 1e-6 M with a KD of 1e-5 M gives 1e-6/1.1e-5 ≈ 0.091, that is
  // about 9.1 % of saturation.
  const double saturation = highestConcentration / (highestConcentration + kd);
  if (!(saturation < kLeastSaturation)) return {};
  const std::string k(kdName), r(rmaxName);
  return {{"short-of-kd", fcShortOfKD, {k, r}, curve, saturation,
           "the highest concentration " + CheckNumber(highestConcentration) + " M reaches " +
               CheckNumber(100 * saturation) + "% of saturation at " + k + " = " + CheckNumber(kd) + " M (< " +
               CheckNumber(100 * kLeastSaturation) + "%): " + r + " is extrapolated"}};
}

}  // namespace kelvaris
