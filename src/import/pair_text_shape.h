// The shape check the headed, flow-cell-labelled, version-3 and two-channel
// readers share: one line of the file (the column line) fixes the number of
// curves, and the line feeds after it count the rows.
#pragma once

#include <cstddef>
#include <string_view>

#include "import/raw_run.h"

namespace kelvaris {

struct PairShape {
  long long curves = 0;
  long long rows = 0;
  long long capacity = 0;   // the most points a curve can take from the rows
  std::size_t lineEnd = 0;  // index of the column line's line feed
};

struct RowExtent {
  long long rows = 0;      // line feeds
  long long capacity = 1;  // points one curve can get, at least 1
};

// The rows from `from` to the end of the text, and how many points one
// curve can take from them. A row read gives a curve at most one point, and
// that point needs a pair of three bytes (time, blank, response) and the
// character that ends it, all within one line, two of them other than TAB;
// a line of L bytes, T of them TABs, thus holds at most min((L + 1) / 4,
// (L - T) / 2) of a curve's points. Curves are sized by that and not by the
// line feeds, so lines that hold no data take no room.
RowExtent MeasureRows(std::string_view text, std::size_t from);

// Counts the columns of the column line (given without its line feed).
using ColumnCounter = long long (*)(std::string_view line);

// Every TAB of the line plus the line feed that ends it.
long long CountSeparators(std::string_view line);

// Measures the column line that starts at `from` and the rows after it:
// "Unreadable format" when the text ends before its line feed or the column
// count is odd, "Poorly formated file" when there is no curve or fewer than
// 2 rows after it.
bool MeasurePairShape(std::string_view text, std::size_t from, ColumnCounter columns,
                      PairShape& shape, ReadMessage& message);

void SetUnreadableFormat(ReadMessage& message);

}  // namespace kelvaris
