// The local time as a strftime format writes it, for stamps in saved files.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>

namespace kelvaris {

inline std::string LocalTimeText(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  const std::size_t n = std::strftime(text, sizeof text, format, &local);
  return std::string(text, n);
}

}  // namespace kelvaris
