/*
 * Writes a held 95 % interval of a KD as a concentration. `PrefixOf` picks an SI prefix from the
 * magnitude of the fitted value, and `ConcentrationIntervalText` scales only the bounds by it.
 * `HeldAffinityKDInterval` looks up the flow cell's held affinity intervals and the affinity
 * result that decides whether the KD is a mass concentration.
 */
#include "app/interval_cells.h"

#include <cmath>

#include "analysis/affinity_entries.h"
#include "analysis/affinity_texts.h"
#include "analysis/interval_texts.h"
#include "app/main_form.h"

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
  // The ranges are half-open; zero, values of 1 or more and values below 1e-12 get multiplier 1
  // and no prefix.
  if (a >= 1e-12 && a < 1e-9) return {1e12, "p"};
  if (a >= 1e-9 && a < 1e-6) return {1e9, "n"};
  if (a >= 1e-6 && a < 1e-3) return {1e6, "u"};
  if (a >= 1e-3 && a < 1) return {1e3, "m"};
  return {1, ""};
}

}  // namespace

std::string ConcentrationIntervalText(const ParameterInterval& p, bool noUnits, bool mass) {
  // Mass concentrations are kept in g/L and written per ml.
  const double toShown = mass ? 1e-3 : 1;
  // The prefix is chosen from the fitted value, not the bounds. For molar 3.2e-6, the scale is 1e6
  // and a lower bound of 2.94e-6 becomes 2.94 with "uM". For mass 4.5e-2 g/L, which is 4.5e-5
  // g/ml, the scale is 1e-3 × 1e6 = 1e3 and 4.12e-2 becomes 41.2 with "ug/ml".
  const double scale = toShown * (noUnits ? 1 : PrefixOf(p.value * toShown).multiplier);
  ParameterInterval shown = p;
  // Only the bounds are scaled, so a bound that lies in another prefix range is still written in
  // the value's unit.
  shown.lower.value *= scale;
  shown.upper.value *= scale;
  const std::string text = IntervalText(shown);
  // With `noUnits` a mass KD is still divided by 1000 and labelled "g/ml"; a molar one is left
  // bare.
  if (noUnits) return mass ? text + " g/ml" : text;
  return text + PrefixOf(p.value * toShown).name + (mass ? "g/ml" : "M");
}

std::string HeldAffinityKDInterval(const TMainForm& form, int analyte, int flowCell, const char* name, bool noUnits) {
  const FitIntervals* held = form.HeldAffinityIntervals().Of(flowCell);
  const ParameterInterval* p = held ? FindInterval(*held, name, analyte) : nullptr;
  if (!p) return std::string();
  // A negative result index is written as molar.
  const int q = FindAffinityResult(form.Experiment, analyte, flowCell);
  return ConcentrationIntervalText(*p, noUnits, q >= 0 && AffinityInMass(form.Experiment, q));
}

}  // namespace kelvaris
