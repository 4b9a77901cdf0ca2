#include "app/interval_cells.h"

#include <algorithm>
#include <cmath>

#include "analysis/affinity_entries.h"
#include "analysis/affinity_texts.h"
#include "analysis/interval_texts.h"
#include "app/main_form.h"
#include "model/numbers.h"

namespace kelvaris {

namespace {

struct Prefix {
  double multiplier;
  const char* name;
};

// The prefix the concentration writers give a value: pico to milli, none
// outside that range.
Prefix PrefixOf(double value) {
  const double a = std::fabs(value);
  if (a >= 1e-12 && a < 1e-9) return {1e12, "p"};
  if (a >= 1e-9 && a < 1e-6) return {1e9, "n"};
  if (a >= 1e-6 && a < 1e-3) return {1e6, "u"};
  if (a >= 1e-3 && a < 1) return {1e3, "m"};
  return {1, ""};
}

}  // namespace

std::string IntervalBoundText(double value) {
  if (value == 0) return "0";
  if (!std::isfinite(value)) return FormatNumber("", value);
  const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
  std::string scientific = FormatExponentPattern(value, 0, 3);
  // From 10000 on, a fixed text would show more than four digits.
  if (exponent > 3) return scientific;
  std::string fixed = FormatFixedPattern(value, 0, 3 - exponent);
  return scientific.size() < fixed.size() ? scientific : fixed;
}

std::string RateIntervalText(const ParameterInterval& p) { return IntervalText(p, IntervalBoundText); }

std::string ConcentrationIntervalText(const ParameterInterval& p, bool noUnits, bool mass) {
  // Mass concentrations are kept in g/L and written per ml.
  const double toShown = mass ? 1e-3 : 1;
  if (noUnits) {
    const std::string text = IntervalText(p, [&](double v) { return IntervalBoundText(v * toShown); });
    return mass ? text + " g/ml" : text;
  }
  const Prefix prefix = PrefixOf(p.value * toShown);
  const double scale = toShown * prefix.multiplier;
  return IntervalText(p, [&](double v) { return IntervalBoundText(v * scale); }) + prefix.name + (mass ? "g/ml" : "M");
}

std::string HeldAffinityKDInterval(const TMainForm& form, int analyte, int flowCell, const char* name, bool noUnits) {
  const FitIntervals* held = form.HeldAffinityIntervals().Of(flowCell);
  const ParameterInterval* p = held ? FindInterval(*held, name, analyte) : nullptr;
  if (!p) return std::string();
  const int q = FindAffinityResult(form.Experiment, analyte, flowCell);
  return ConcentrationIntervalText(*p, noUnits, q >= 0 && AffinityInMass(form.Experiment, q));
}

}  // namespace kelvaris
