// The printed report and the window's result tables (Affinity, Kinetics,
// the Result page's insets) write a micro prefix after a number as the
// micro sign ("1.5µM", "20(3)µg/L"). Files, exports, --json's own values
// and the texts kept in the records keep the plain "u" that every reader
// takes.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace kelvaris {

inline std::string WithMicroSign(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 4);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool afterNumber = i > 0 && (std::isdigit(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == ')');
    const bool beforeUnit = i + 1 < text.size() && (text[i + 1] == 'M' || text[i + 1] == 'g');
    if (text[i] == 'u' && afterNumber && beforeUnit)
      out += "\xC2\xB5";
    else
      out += text[i];
  }
  return out;
}

}  // namespace kelvaris
