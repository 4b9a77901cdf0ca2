/*
 * Reads two-channel text into the raw stage: it measures the pair shape after the first character,
 * allocates the curves, gives each a flow cell and an injection, then reads the rows as
 * TAB-separated pairs.
 */
#include "import/two_channel_text.h"

#include "import/pair_rows.h"
#include "import/pair_text_shape.h"
#include "import/text_input.h"

namespace kelvaris {

bool ReadTwoChannelText(std::string_view bytes, const ReaderOptions&, RawRun& run,
                        ReadMessage& message, const ReadProgress& progress) {
  const std::string_view text = TextPart(bytes);
  TextCursor in(text);
  // The line's first character is passed over unseen; the separators of
  // the rest of it give the columns.
  if (in.Get() == TextCursor::kEnd) {
    SetUnreadableFormat(message);
    return false;
  }
  PairShape shape;
  if (!MeasurePairShape(text, in.Position(), &CountSeparators, false, shape, message)) return false;

  if (!AllocateRawRunUnfilled(run, shape.curves, shape.capacity, shape.extent.points, message)) return false;
  // Curves alternate between cells. Curves 0 and 1 are injection 1 on cells 1 and 2, and curve 4
  // is injection 3 on cell 1.
  for (int c = 0; c < run.curves.CurveCount; ++c) {
    run.info[c].FlowCell = c % 2 == 0 ? 1 : 2;
    run.info[c].Injection = c / 2 + 1;
  }
  run.highestFlowCell = 2;
  run.naming = FlowCellNaming::Default;

  // Seek clamps to the text's end when the measured line is the last one.
  in.Seek(shape.lineEnd + 1);
  return ReadPairRows(in, run, run.curves.CurveCount, shape.extent, '\t', message, progress);
}

}  // namespace kelvaris
