// The shape check the headed, flow-cell-labelled, version-3 and two-channel
// readers share: one line of the file (the column line) fixes the number of
// curves, and the rows after it give the curves their room.
#pragma once

#include <cstddef>
#include <string_view>

#include "import/raw_run.h"

namespace kelvaris {

// The rows of pair-column text from a position to the end.
struct PairRowExtent {
  long long rows = 0;      // lines that hold a digit (a last line without line feed too)
  long long capacity = 1;  // points one curve can get, at least 1
  long long points = 0;    // the most points the rows hold, all curves together
  // Where the rows may be cut in two for reading them side by side: the
  // start of a line near the middle (0: not worth it), and the rows before.
  std::size_t splitAt = 0;
  long long rowsBeforeSplit = 0;
  std::size_t end = 0;  // where the rows end: the end of the text or a byte 255
};

// A row gives a curve at most one point, and that point needs a pair of
// three bytes (time, blank, response) and the character that ends it, all
// within one line, two of them other than separators; a line of L bytes, S
// of them separators, thus holds at most min((L + 1) / 4, (L - S) / 2) of a
// curve's points. Curves are sized by that and by the rows, so lines that
// hold no data take no room. A line without a digit holds no point and is
// no row; neither is anything after a byte 255, which ends the data.
PairRowExtent MeasurePairRows(std::string_view text, std::size_t from, char separator);

// The rows as the keyed text reader counts them: line feeds.
struct RowExtent {
  long long rows = 0;      // line feeds
  long long capacity = 1;  // points one curve can get, at least 1
  long long points = 0;    // the most points the rows hold, all curves together
};
RowExtent MeasureRows(std::string_view text, std::size_t from);

// The separator of a headed or flow-cell-labelled column line: TAB, or the
// comma when the line holds commas and no TAB (numbers then use the point).
char ColumnSeparator(std::string_view line);

// Counts the columns of the column line (given without its line feed).
using ColumnCounter = long long (*)(std::string_view line, char separator);

// Every separator of the line plus the line end.
long long CountSeparators(std::string_view line, char separator);

// The same, except that an odd count from a line that ends in a separator
// (with nothing but blanks after it) leaves that separator out: exports
// that put one before every line end describe whole pairs.
long long CountFields(std::string_view line, char separator);

struct PairShape {
  long long curves = 0;
  long long rows = 0;
  long long capacity = 0;   // the most points a curve can take from the rows
  std::size_t lineEnd = 0;  // index of the column line's line feed
  char separator = '\t';
  PairRowExtent extent;
};

// Measures the column line that starts at `from` and the rows after it:
// "Unreadable format" when the text ends before its line feed or the column
// count is odd, "Poorly formated file" when there is no curve or fewer than
// 2 rows after it. With `commaAllowed` (the formats instruments export
// today) the separator is the comma when the column line holds commas and
// no TAB, and only lines with a digit count as rows; otherwise the
// separator is TAB and every line feed counts.
bool MeasurePairShape(std::string_view text, std::size_t from, ColumnCounter columns, bool commaAllowed,
                      PairShape& shape, ReadMessage& message);

void SetUnreadableFormat(ReadMessage& message);

}  // namespace kelvaris
