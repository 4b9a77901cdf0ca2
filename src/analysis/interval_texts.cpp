#include "analysis/interval_texts.h"

#include <cstdio>
#include <string_view>

namespace kelvaris {

namespace {

// Four significant digits, enough to tell a bound from a value known to
// three or four, with the exponent written as the tables write it: "1.003e4",
// "9.975e-4", "0.001003", "49.9".
std::string BoundNumber(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.4g", value);
  std::string out;
  const std::string_view s = text;
  const std::size_t e = s.find('e');
  if (e == std::string_view::npos) return std::string(s);
  out.assign(s.substr(0, e + 1));
  std::size_t i = e + 1;
  if (s[i] == '-') out += s[i];
  if (s[i] == '-' || s[i] == '+') ++i;
  while (i + 1 < s.size() && s[i] == '0') ++i;
  out.append(s.substr(i));
  return out;
}

}  // namespace

std::string IntervalSideText(const IntervalSide& side, bool upper, const IntervalNumber& number) {
  std::string text = number ? number(side.value) : BoundNumber(side.value);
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
