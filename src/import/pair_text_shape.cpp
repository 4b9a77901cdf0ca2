/*
 * Measures pair-column text before it is read. MeasurePairShape takes the column line, picks its
 * separator and turns its column count into curves. It then sizes the rows after that line with
 * MeasurePairRows (or MeasureRows for the older formats), so the caller can allocate the curves.
 * MeasurePairRows counts each line with CountLines. A text of 4 MiB or more is counted in two
 * halves on two threads, cut at the line feed after the middle. The cut is kept for ReadPairRows
 * only when the first half runs all the way to it.
 */
#include "import/pair_text_shape.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "import/text_input.h"

namespace kelvaris {

namespace {

// TAB and line feed are left out: TAB may be the very separator that CountFields looks for at the
// line end.
bool IsBlank(char c) { return c == ' ' || c == '\r' || c == '\v' || c == '\f'; }

bool HoldsDigit(const char* p, const char* end) {
  for (; p != end; ++p)
    if (*p >= '0' && *p <= '9') return true;
  return false;
}

}  // namespace

char ColumnSeparator(std::string_view line) {
  // TAB wins over the comma, so "a,b\tc" splits at TAB.
  if (line.find('\t') != std::string_view::npos) return '\t';
  return line.find(',') != std::string_view::npos ? ',' : '\t';
}

long long CountSeparators(std::string_view line, char separator) {
  return static_cast<long long>(std::count(line.begin(), line.end(), separator)) + 1;
}

long long CountFields(std::string_view line, char separator) {
  const long long count = CountSeparators(line, separator);
  // An even count is already whole pairs, so only an odd one is checked for a trailing separator:
  // "1,2,3,4," counts 5 and drops to 4.
  if (count % 2 == 0) return count;
  std::size_t end = line.size();
  while (end > 0 && IsBlank(line[end - 1])) --end;
  return end > 0 && line[end - 1] == separator ? count - 1 : count;
}

namespace {

struct LineCount {
  long long rows = 0;
  long long points = 0;
  const char* stop = nullptr;  // the end, or the byte 255 that ends the rows
};

// The rows of [p, end) and the points a curve can take from them; a byte
// 255 ends them. Each line is searched while it is in the cache.
LineCount CountLines(const char* p, const char* const end, char separator) {
  LineCount count;
  while (p < end) {
    const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
    const char* lineEnd = lf ? static_cast<const char*>(lf) : end;
    // The byte 255 is searched only up to this line's end; finding one cuts the line there and
    // ends the rows after it.
    const void* stop = std::memchr(p, 0xff, static_cast<std::size_t>(lineEnd - p));
    if (stop) lineEnd = static_cast<const char*>(stop);
    // A line without a digit (a blank or a word line) adds neither a row nor points.
    if (HoldsDigit(p, lineEnd)) {
      const auto length = static_cast<std::size_t>(lineEnd - p);
      const auto separators = static_cast<std::size_t>(std::count(p, lineEnd, separator));
      // Example: "1\t2" has length 3 and one separator, giving min(4 / 4, 2 / 2) = 1 point.
      count.points += static_cast<long long>(std::min((length + 1) / 4, (length - separators) / 2));
      ++count.rows;
    }
    if (stop) {
      count.stop = lineEnd;
      return count;
    }
    p = lf ? lineEnd + 1 : end;
  }
  count.stop = end;
  return count;
}

// Below this many bytes of rows a second thread costs more than it saves.
constexpr std::ptrdiff_t kSplitBytes = 4 << 20;

}  // namespace

PairRowExtent MeasurePairRows(std::string_view text, std::size_t from, char separator) {
  PairRowExtent extent;
  const char* const p = text.data() + std::min(from, text.size());
  const char* const end = text.data() + text.size();

  // Large texts are measured, and later read, in two halves cut at the
  // line end after the middle.
  const void* lf = end - p >= kSplitBytes ? std::memchr(p + (end - p) / 2, '\n', static_cast<std::size_t>(end - p) / 2)
                                          : nullptr;
  LineCount first, second;
  // A line feed that is the text's last byte leaves nothing for a second half, so the text is
  // counted whole.
  if (lf && static_cast<const char*>(lf) + 1 < end) {
    const char* const split = static_cast<const char*>(lf) + 1;
    std::thread later([&] { second = CountLines(split, end, separator); });
    first = CountLines(p, split, separator);
    later.join();
    // When the first half stops at a byte 255 before the cut, the data ends there: the second
    // half's counts are dropped and splitAt stays 0.
    if (first.stop == split) {
      extent.splitAt = static_cast<std::size_t>(split - text.data());
      extent.rowsBeforeSplit = first.rows;
      first.rows += second.rows;
      first.points += second.points;
      first.stop = second.stop;
    }
  } else {
    first = CountLines(p, end, separator);
  }
  extent.end = static_cast<std::size_t>(first.stop - text.data());
  extent.rows = first.rows;
  extent.points = first.points;
  // A row gives a curve at most one point, so capacity is bounded by the rows as well as the
  // points, and it is never below 1.
  extent.capacity = std::max(1LL, std::min(extent.rows, first.points));
  return extent;
}

RowExtent MeasureRows(std::string_view text, std::size_t from) {
  RowExtent extent;
  long long points = 0;
  std::size_t at = std::min(from, text.size());
  while (at < text.size()) {
    const void* lf = std::memchr(text.data() + at, '\n', text.size() - at);
    const std::size_t end = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - text.data()) : text.size();
    const std::size_t length = end - at;
    const auto tabs = static_cast<std::size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(at),
                                                          text.begin() + static_cast<std::ptrdiff_t>(end), '\t'));
    // Unlike CountLines, every line counts here, with or without a digit, and only TAB is taken as
    // the separator.
    points += static_cast<long long>(std::min((length + 1) / 4, (length - tabs) / 2));
    // A last line without a line feed adds its points but no row.
    if (!lf) break;
    ++extent.rows;
    at = end + 1;
  }
  extent.points = points;
  extent.capacity = std::max(1LL, std::min(extent.rows, points));
  return extent;
}

void SetUnreadableFormat(ReadMessage& message) {
  message = {"Unreadable format", "File Read Error", MessageKind::Plain};
}

bool MeasurePairShape(std::string_view text, std::size_t from, ColumnCounter columns, bool commaAllowed,
                      PairShape& shape, ReadMessage& message) {
  // A `from` past the text is treated as having no line feed.
  const std::size_t lf = from <= text.size() ? text.find('\n', from) : std::string_view::npos;
  if (lf == std::string_view::npos) {
    SetUnreadableFormat(message);
    return false;
  }
  const std::string_view line = text.substr(from, lf - from);
  shape.separator = commaAllowed ? ColumnSeparator(line) : '\t';
  const long long count = columns(line, shape.separator);
  // Each curve takes two columns, time and response, so an odd count cannot be split into curves.
  if (count % 2 != 0) {
    SetUnreadableFormat(message);
    return false;
  }
  shape.curves = count / 2;
  shape.extent = MeasurePairRows(text, lf + 1, shape.separator);
  // The older formats count every line feed as a row, as they always did.
  shape.rows = commaAllowed ? shape.extent.rows : MeasureRows(text, lf + 1).rows;
  shape.capacity = shape.extent.capacity;
  shape.lineEnd = lf;
  // Both checks come after measuring, so shape is filled even when the file is refused.
  if (shape.curves < 1 || shape.rows < 2) {
    message = {"Poorly formated file", "Load Error", MessageKind::Plain};
    return false;
  }
  return true;
}

}  // namespace kelvaris
