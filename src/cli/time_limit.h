// --time-limit SECONDS: how long an interval computation may run before
// the tool presses its Stop, as the user would in the progress window.
#pragma once

#include <optional>
#include <string>

namespace kelvaris {

// A number of seconds >= 0 written out in full ("30", "0.5"), or none.
std::optional<double> ParseTimeLimit(const std::string& text);

// What the tool says of intervals the limit stopped: "intervals stopped
// after 30 s (--time-limit)".
std::string IntervalsStoppedText(double seconds);

}  // namespace kelvaris
