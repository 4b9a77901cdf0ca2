/*
 * Reads pair-column text with no header line: the first line sets the curve count, the rows are
 * measured, a run is sized from that, and ReadPairRows fills it from the first byte. Curve c
 * becomes injection c + 1 on flow cell 1.
 */
#include "import/headerless_pair_text.h"

#include "import/pair_rows.h"
#include "import/pair_text_shape.h"
#include "import/text_input.h"

namespace kelvaris {

bool ReadHeaderlessPairText(std::string_view bytes, RawRun& run, ReadMessage& message,
                            const ReadProgress& progress) {
  const std::string_view text = SkipByteOrderMark(TextPart(bytes));

  // Shape: the first line's TABs plus its line feed give two per curve.
  const std::size_t lf = text.find('\n');
  if (lf == std::string_view::npos) {
    SetUnreadableFormat(message);
    return false;
  }
  const long long separators = CountFields(text.substr(0, lf), '\t');
  // For example, "t TAB r TAB t TAB r" gives 4, so two curves; an odd count leaves a curve without
  // its response column and is refused.
  if (separators % 2 != 0) {
    SetUnreadableFormat(message);
    return false;
  }
  const long long curves = separators / 2;
  // Measured from offset 0, because the first line is already a data row.
  const PairRowExtent extent = MeasurePairRows(text, 0, '\t');
  if (curves < 1 || extent.rows < 2) {
    message = {"Poorly formated file", "Load Error", MessageKind::Plain};
    return false;
  }

  if (!AllocateRawRunUnfilled(run, curves, extent.capacity, extent.points, message)) return false;
  for (int c = 0; c < run.curves.CurveCount; ++c) run.info[c].Injection = c + 1;
  run.highestFlowCell = 1;
  run.naming = FlowCellNaming::Default;

  TextCursor in(text);
  return ReadPairRows(in, run, static_cast<int>(curves), extent, '\t', message, progress);
}

}  // namespace kelvaris
