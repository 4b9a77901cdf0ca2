/*
 * Reads one channel's CSV into time and response vectors. The column line must match the
 * instrument's exactly. After that, each non-blank row gives its first value as the response and
 * its second as the time. The first row fixes the width that every later row must have, and any
 * failure empties the output before it returns.
 */
#include "import/gator_channel_csv.h"

#include <algorithm>

#include "import/scan_number.h"
#include "import/text_input.h"

namespace kelvaris {

const std::string_view kGatorChannelColumns =
    "FinalValue,Time,SMax,TMax,TMin,TMaxX,TMinX,DarkValue,CCValue,CCValueAverage,BigTMax,BigTMaxX,Temperature";

namespace {

constexpr long long kNamedColumns = 13;

std::string_view WithoutTrailingBlanks(std::string_view line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t')) line.remove_suffix(1);
  return line;
}

bool IsBlankLine(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
}

// The two leading values of a row, and how many values it holds.
struct RowStart {
  double response = 0;
  double time = 0;
  long long values = 0;
};

// Splits at the first two commas: the text before the first is the response, and the text between
// them is the time. The value count is the number of commas plus one, so "1.5,0.1,7" gives 3. A
// line with no comma fails with the count left at 0.
bool ReadRowStart(std::string_view line, RowStart& row) {
  const std::size_t first = line.find(',');
  if (first == std::string_view::npos) return false;
  const std::size_t second = line.find(',', first + 1);
  const std::string_view time = line.substr(first + 1, second == std::string_view::npos ? std::string_view::npos
                                                                                          : second - first - 1);
  row.values = static_cast<long long>(std::count(line.begin(), line.end(), ',')) + 1;
  return ScanDouble(line.substr(0, first), row.response) && ScanDouble(time, row.time);
}

std::string LineText(long long line) { return "line " + std::to_string(line); }

}  // namespace

bool ReadGatorChannelCsv(std::string_view bytes, GatorChannelData& data, std::string& error) {
  data = {};
  TextCursor in(SkipByteOrderMark(TextPart(bytes)));
  if (WithoutTrailingBlanks(in.ReadLine()) != kGatorChannelColumns) {
    error = "Its column line is not the instrument's (" + std::string(kGatorChannelColumns) + ").";
    return false;
  }
  long long rowValues = 0;
  for (long long line = 2; !in.AtEnd(); ++line) {
    const std::string_view text = in.ReadLine();
    if (IsBlankLine(text)) continue;
    RowStart row;
    const bool numbers = ReadRowStart(text, row);
    // The first non-blank row sets the width that every later row must match.
    if (rowValues == 0) rowValues = row.values;
    if (!numbers || row.values < kNamedColumns || row.values != rowValues) {
      error = "The row at " + LineText(line) + " is not a whole reading (" + std::to_string(row.values) +
              " values; a reading holds " + std::to_string(std::max(rowValues, kNamedColumns)) +
              "): the file is cut short or damaged.";
      data = {};
      return false;
    }
    // Equal times pass; only a time below the previous one is refused. This keeps the vector
    // sorted for the binary searches that Window does on it.
    if (!data.time.empty() && row.time < data.time.back()) {
      error = "Its times run backwards at " + LineText(line) + ".";
      data = {};
      return false;
    }
    data.time.push_back(row.time);
    data.response.push_back(row.response);
  }
  if (data.time.size() < 2) {
    error = "It holds fewer than two readings.";
    data = {};
    return false;
  }
  return true;
}

}  // namespace kelvaris
