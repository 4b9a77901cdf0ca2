/*
 * Reads a leading number after C-locale white space, taking the sign itself so from_chars sees
 * only an unsigned number; text such as "+-3" fails.
 */
#include "import/scan_number.h"

#include <charconv>
#include <cmath>

namespace kelvaris {

bool ScanDouble(std::string_view s, double& value) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // from_chars takes no sign of its own after ours.
  if (i >= s.size() || s[i] == '+' || s[i] == '-') return false;
  double v = 0;
  const auto r = std::from_chars(s.data() + i, s.data() + s.size(), v, std::chars_format::general);
  // Out-of-range text fails through ec, and isfinite rejects "inf" or "nan", which from_chars
  // accepts.
  if (r.ec != std::errc() || !std::isfinite(v)) return false;
  value = negative ? -v : v;
  return true;
}

}  // namespace kelvaris
