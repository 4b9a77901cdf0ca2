#include "analysis/interval_texts.h"

#include "analysis/fit_check_format.h"

namespace kelvaris {

std::string IntervalSideText(const IntervalSide& side, bool upper, const IntervalNumber& number) {
  std::string text = number ? number(side.value) : CheckNumber(side.value);
  if (!side.open) return text;
  return (upper ? "> " : "< ") + text;
}

std::string IntervalText(const ParameterInterval& p, const IntervalNumber& number) {
  return "[" + IntervalSideText(p.lower, false, number) + ", " + IntervalSideText(p.upper, true, number) + "]";
}

const ParameterInterval* FindInterval(const FitIntervals& intervals, std::string_view name, int owner) {
  for (const ParameterInterval& p : intervals.parameters)
    if (p.owner == owner && p.name == name) return &p;
  return nullptr;
}

}  // namespace kelvaris
