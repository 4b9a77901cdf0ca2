#include "import/pair_text_shape.h"

#include <algorithm>
#include <cstring>

#include "import/text_input.h"

namespace kelvaris {

long long CountSeparators(std::string_view line) {
  return static_cast<long long>(std::count(line.begin(), line.end(), '\t')) + 1;
}

RowExtent MeasureRows(std::string_view text, std::size_t from) {
  RowExtent extent;
  long long points = 0;
  std::size_t at = std::min(from, text.size());
  while (at < text.size()) {
    const void* lf = std::memchr(text.data() + at, '\n', text.size() - at);
    const std::size_t end = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - text.data()) : text.size();
    // Besides its separators, a point needs a character of time and one of
    // response: a line of TABs holds none.
    const std::size_t length = end - at;
    const auto tabs = static_cast<std::size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(at),
                                                          text.begin() + static_cast<std::ptrdiff_t>(end), '\t'));
    points += static_cast<long long>(std::min((length + 1) / 4, (length - tabs) / 2));
    if (!lf) break;
    ++extent.rows;
    at = end + 1;
  }
  extent.capacity = std::max(1LL, std::min(extent.rows, points));
  return extent;
}

void SetUnreadableFormat(ReadMessage& message) {
  message = {"Unreadable format", "File Read Error", MsgIcon::None};
}

bool MeasurePairShape(std::string_view text, std::size_t from, ColumnCounter columns,
                      PairShape& shape, ReadMessage& message) {
  const std::size_t lf = from <= text.size() ? text.find('\n', from) : std::string_view::npos;
  if (lf == std::string_view::npos) {
    SetUnreadableFormat(message);
    return false;
  }
  const long long count = columns(text.substr(from, lf - from));
  if (count % 2 != 0) {
    SetUnreadableFormat(message);
    return false;
  }
  shape.curves = count / 2;
  const RowExtent extent = MeasureRows(text, lf + 1);
  shape.rows = extent.rows;
  shape.capacity = extent.capacity;
  shape.lineEnd = lf;
  if (shape.curves < 1 || shape.rows < 2) {
    message = {"Poorly formated file", "Load Error", MsgIcon::None};
    return false;
  }
  return true;
}

}  // namespace kelvaris
