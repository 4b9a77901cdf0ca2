#pragma once

#include <string_view>

#include "import/pair_labels.h"
#include "import/raw_run.h"
#include "import/reader_options.h"
#include "import/text_input.h"

namespace kelvaris {

// Flow-cell-labelled text, as the export's "Biosensor data files" filter
// writes it: a header line with an X and a Y label per curve, such as
// "201231a Fc=2 - 7_X\t201231a Fc=2 - 7_Y", then rows of time TAB response
// pairs; instruments write the same with labels of their own
// ("Fc=1-13_X", "Run 1; Ch 1; Fc 2-1; Cy 4; ...") and with commas instead
// of TABs. The labels give a curve its flow cell (2 above) and its cycle
// (7); its injection is the rank of the cycle among the distinct cycles of
// the header, by first appearance.
bool ReadFlowCellLabelledText(std::string_view bytes, const ReaderOptions& options, RawRun& run,
                              ReadMessage& message, const ReadProgress& progress);

// The same data read from the cursor's position on (data embedded in a
// method file); the rows run to the end of the cursor's text.
bool ReadFlowCellLabelledStream(TextCursor& in, RawRun& run, ReadMessage& message,
                                const ReadProgress& progress);

}  // namespace kelvaris
