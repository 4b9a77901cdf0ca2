// The pair-column row grammar shared by the plain-text readers: each line is
// a row holding, for curve after curve, a time, a separator and a response,
// pairs separated by the separator (TAB, or the comma of comma-separated
// exports). A response may carry ":flags" (a whole number that becomes the
// point's flag word).
#pragma once

#include "import/pair_text_shape.h"
#include "import/raw_run.h"
#include "import/text_input.h"

namespace kelvaris {

// Reads the rows from the cursor to the end of its text (a byte 255 ends
// it; a last line without line feed is read) into the first `curves`
// curves of run.curves, appending each point at the curve's PointCount.
// `extent` is MeasurePairRows from the cursor's position: a large text is
// read in two halves side by side, with the same result. Fails only on a
// field pair of 79 characters or more ("Unreadable format"); the rows
// before it stay. Progress goes out in tenths of the text.
bool ReadPairRows(TextCursor& in, RawRun& run, int curves, const PairRowExtent& extent, char separator,
                  ReadMessage& message, const ReadProgress& progress);

}  // namespace kelvaris
