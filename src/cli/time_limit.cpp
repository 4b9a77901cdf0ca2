/*
 * Reads the --time-limit value and words the note on intervals that the limit stopped.
 */
#include "cli/time_limit.h"

#include <cmath>
#include <sstream>

namespace kelvaris {

std::optional<double> ParseTimeLimit(const std::string& text) {
  try {
    std::size_t used = 0;
    const double seconds = std::stod(text, &used);
    // Rejects trailing text ("30s" uses 2 of 3 characters), negatives, infinities and NaN; stod
    // throws when no number leads.
    if (used == text.size() && std::isfinite(seconds) && seconds >= 0) return seconds;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

std::string IntervalsStoppedText(double seconds) {
  std::ostringstream text;
  text << "intervals stopped after " << seconds << " s (--time-limit)";
  return text.str();
}

}  // namespace kelvaris
