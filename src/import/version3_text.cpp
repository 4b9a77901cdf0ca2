#include "import/version3_text.h"

#include <vector>

#include "import/pair_rows.h"
#include "import/pair_text_shape.h"
#include "import/text_input.h"
#include "model/numbers.h"

namespace kelvaris {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
bool EndsToken(char c) { return c == ' ' || c == '\t'; }

// The next token of the line after any blanks; empty when the line is done.
std::string_view NextToken(std::string_view line, std::size_t& at) {
  while (at < line.size() && IsBlank(line[at])) ++at;
  const std::size_t start = at;
  while (at < line.size() && !EndsToken(line[at])) ++at;
  return line.substr(start, at - start);
}

// The label and value pairs of the concentration line for `curves` curves,
// the values stored into `info` when given. False when a pair is missing.
bool ReadConcentrations(std::string_view line, long long curves, std::vector<TCurveInfo>* info) {
  std::size_t at = 0;
  for (long long c = 0; c < curves; ++c) {
    const std::string_view label = NextToken(line, at);
    const std::string_view value = NextToken(line, at);
    if (label.empty() || value.empty()) return false;
    if (info) (*info)[static_cast<std::size_t>(c)].Concentration = ParseNumber(value, 0);
  }
  return true;
}

}  // namespace

bool ReadVersion3Text(std::string_view bytes, const ReaderOptions&, RawRun& run,
                      ReadMessage& message, const ReadProgress& progress) {
  const std::string_view text = TextPart(bytes);

  // The version line and the two lines after it are passed over.
  std::size_t lineStart = 0;
  for (int line = 0; line < 3; ++line) {
    const std::size_t lf = text.find('\n', lineStart);
    if (lf == std::string_view::npos) {
      SetUnreadableFormat(message);
      return false;
    }
    lineStart = lf + 1;
  }
  // The column line: its first character is not looked at.
  TextCursor in(text);
  in.Seek(lineStart);
  if (in.Get() == TextCursor::kEnd) {
    SetUnreadableFormat(message);
    return false;
  }
  PairShape shape;
  if (!MeasurePairShape(text, in.Position(), &CountSeparators, false, shape, message)) return false;

  // The concentration line: a label and a value for every curve. With two
  // rows at least, its line feed is there. It is checked before the curves
  // are allocated, so a file that lacks them costs nothing.
  in.Seek(shape.lineEnd + 1);
  const std::size_t concentrationEnd = text.find('\n', in.Position());
  const std::string_view line = in.ReadLine();
  if (!ReadConcentrations(line, shape.curves, nullptr)) {
    SetUnreadableFormat(message);
    return false;
  }

  // Only the lines after the concentration line hold points.
  const PairRowExtent extent = MeasurePairRows(text, concentrationEnd + 1, '\t');
  const long long capacity = extent.capacity;
  if (!AllocateRawRunUnfilled(run, shape.curves, capacity, extent.points, message)) return false;
  for (int c = 0; c < run.curves.CurveCount; ++c) run.info[c].Injection = c + 1;
  run.highestFlowCell = 1;
  run.naming = FlowCellNaming::Default;
  run.carriesConcentrations = true;
  ReadConcentrations(line, shape.curves, &run.info);

  in.Seek(concentrationEnd + 1);
  return ReadPairRows(in, run, run.curves.CurveCount, extent, '\t', message, progress);
}

}  // namespace kelvaris
