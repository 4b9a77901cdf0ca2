/*
 * Reads flow-cell-labelled pair text: the header's shape is measured, the run is allocated to it,
 * the labels give each curve its flow cell and cycle, and the rows then fill the points. The byte
 * form first takes the text part without a byte-order mark; the stream form starts at the cursor.
 */
#include "import/flow_cell_labelled_text.h"

#include <algorithm>

#include "import/pair_rows.h"
#include "import/pair_text_shape.h"

namespace kelvaris {

bool ReadFlowCellLabelledStream(TextCursor& in, RawRun& run, ReadMessage& message,
                                const ReadProgress& progress) {
  // Empty lines before the header are passed over, and so is the header's
  // first character.
  while (in.Peek() == '\n') in.Get();
  // Kept before the header's first character is consumed, so the labels are split from the whole
  // line while the shape is measured from after that character.
  const std::size_t lineStart = in.Position();
  if (in.Get() == TextCursor::kEnd) {
    SetUnreadableFormat(message);
    return false;
  }
  const std::string_view text = in.Text();
  const std::size_t headerStart = in.Position();
  PairShape shape;
  if (!MeasurePairShape(text, headerStart, &CountFields, true, shape, message)) return false;

  if (!AllocateRawRunUnfilled(run, shape.curves, shape.capacity, shape.extent.points, message)) return false;
  const std::vector<std::string_view> labels =
      SplitColumnLine(text.substr(lineStart, shape.lineEnd - lineStart), shape.separator);
  if (!ApplyPairLabels(labels, run, UnlabelledCycles::KeepPrevious, kMaxLabelledFlowCell)) {
    run.curves.ClearUnusedPoints();
    SetUnreadableFormat(message);
    return false;
  }
  int highest = 0;
  for (const TCurveInfo& info : run.info) highest = std::max(highest, info.FlowCell);
  // A header that names no flow cell of 1 or more leaves the run's highest flow cell and naming as
  // they were.
  if (highest >= 1) {
    run.highestFlowCell = highest;
    run.naming = FlowCellNaming::Default;
  }

  in.Seek(shape.lineEnd + 1);
  return ReadPairRows(in, run, run.curves.CurveCount, shape.extent, shape.separator, message, progress);
}

bool ReadFlowCellLabelledText(std::string_view bytes, const ReaderOptions&, RawRun& run,
                              ReadMessage& message, const ReadProgress& progress) {
  TextCursor in(SkipByteOrderMark(TextPart(bytes)));
  return ReadFlowCellLabelledStream(in, run, message, progress);
}

}  // namespace kelvaris
