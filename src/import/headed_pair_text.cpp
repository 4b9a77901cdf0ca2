#include "import/headed_pair_text.h"

#include <algorithm>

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

}  // namespace

bool ReadHeadedPairText(std::string_view bytes, const ReaderOptions&, RawRun& run,
                        ReadMessage& message, const ReadProgress& progress) {
  const std::string_view text = SkipByteOrderMark(TextPart(bytes));
  PairShape shape;
  if (!MeasurePairShape(text, 0, &CountNamedCells, true, shape, message)) return false;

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
