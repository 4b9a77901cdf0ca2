#include "import/headed_pair_text.h"

#include <algorithm>
#include <string>

#include "import/pair_labels.h"
#include "import/pair_rows.h"
#include "import/pair_text_shape.h"
#include "import/text_input.h"

namespace kelvaris {

namespace {

bool IsAsciiLetterOrDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsNamed(std::string_view cell) { return std::any_of(cell.begin(), cell.end(), IsAsciiLetterOrDigit); }

// The header cells that hold at least one letter or digit.
long long CountNamedCells(std::string_view line, char separator) {
  const std::vector<std::string_view> cells = SplitColumnLine(line, separator);
  return std::count_if(cells.begin(), cells.end(), IsNamed);
}

// The values of the first row that holds a digit (cells with anything but
// blanks in them), 0 when there is none.
long long FirstRowValues(std::string_view text, std::size_t from, char separator) {
  TextCursor in(text);
  in.Seek(from);
  while (!in.AtEnd()) {
    const std::string_view line = in.ReadLine();
    if (std::none_of(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    const std::vector<std::string_view> cells = SplitColumnLine(line, separator);
    return std::count_if(cells.begin(), cells.end(), [](std::string_view cell) {
      return cell.find_first_not_of(" \t\r") != std::string_view::npos;
    });
  }
  return 0;
}

}  // namespace

bool ReadHeadedPairText(std::string_view bytes, const ReaderOptions&, RawRun& run,
                        ReadMessage& message, const ReadProgress& progress) {
  const std::string_view text = SkipByteOrderMark(TextPart(bytes));
  PairShape shape;
  if (!MeasurePairShape(text, 0, &CountNamedCells, true, shape, message)) return false;
  // Rows wider than the column line belong to some other table (an
  // instrument's raw readings whose names do not pair up): read as pairs
  // they would make curves of unrelated columns.
  const long long values = FirstRowValues(text, shape.lineEnd + 1, shape.separator);
  if (values > 2 * shape.curves) {
    message = {"Unreadable format: the rows hold " + std::to_string(values) + " values, but the column line names " +
                   std::to_string(2 * shape.curves) + " columns.\nThis is no time and response pair-column text.",
               "File Read Error", MessageKind::Plain};
    return false;
  }

  if (!AllocateRawRunUnfilled(run, shape.curves, shape.capacity, shape.extent.points, message)) return false;
  // Curves are numbered in order, unless their labels name cycles.
  std::vector<std::string_view> labels = SplitColumnLine(text.substr(0, shape.lineEnd), shape.separator);
  labels.erase(std::remove_if(labels.begin(), labels.end(), [](std::string_view l) { return !IsNamed(l); }),
               labels.end());
  if (!ApplyPairLabels(labels, run, UnlabelledCycles::CurveNumber, kMaxLabelledFlowCell)) {
    run.curves.ClearUnusedPoints();
    SetUnreadableFormat(message);
    return false;
  }
  int highest = 1;
  for (const TCurveInfo& info : run.info) highest = std::max(highest, info.FlowCell);
  run.highestFlowCell = highest;
  run.naming = FlowCellNaming::Default;

  TextCursor in(text);
  in.Seek(shape.lineEnd + 1);
  return ReadPairRows(in, run, run.curves.CurveCount, shape.extent, shape.separator, message, progress);
}

}  // namespace kelvaris
