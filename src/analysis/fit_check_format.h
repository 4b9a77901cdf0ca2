// The number and label formatting shared by the texts of the fit checks.
#pragma once

#include <string>
#include <string_view>

namespace kelvaris {

// Three significant digits: "0.0123", "4.56e-07", "300".
std::string CheckNumber(double value);

// "label: text", or the text alone for an empty label.
std::string WithLabel(std::string_view label, std::string text);

}  // namespace kelvaris
