// Result files some instruments write as a compound document. The run is a
// tree of storages:
//   _Cycle n / ... / _Curve m / Segment 1   one curve: start, step, responses
//                             / Keywords    name=value lines (spot, sample)
//                             / Labels      "... Fc=2 ..." names the flow cell
//                             / TimeCorrection  the flow cell's delay, s,
//                                               behind the first flow cell
//   EventLog, Environment, FileTag           run-wide texts
// Files without cycles hold loose "_Curve" storages whose curves are
// "XYData" (times and responses) or "Segment" records.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "import/raw_run.h"
#include "import/reader_options.h"


namespace kelvaris {

// The value of `name` in name=value lines; empty when it is not there.
std::string_view KeywordValue(std::string_view text, std::string_view name);

// The flow cell a "Labels" text names by the digit after its first "Fc="
// (the text's last byte is not part of it); 1 without one.
int LabelsFlowCell(std::string_view labels);

// Event value k of an event log: the value of the first event line
// "F<time>;<k>;<value>"; 0 when no line has number k.
double EventValue(std::string_view log, int k);

// The unit letter of the concentrations from the "FileTag" text ("nM"
// gives 'n', a micro sign 'u'); 0 when it names none or a mass unit.
char ConcentrationUnit(std::string_view fileTag);
// A mass per volume the "FileTag" text gives as the unit ("µg/ml" gives
// "ug/ml"), which bare concentrations take whole; empty for any other.
std::string MassConcentrationUnit(std::string_view fileTag);

// A concentration text without a unit letter given the file's unit:
// "5" becomes "5n", "5e-3" with unit u "5.00n"; a zero is left alone.
std::string GiveConcentrationUnit(const std::string& text, char unit);

// The instrument kind the "Environment" text names (1 S51, 2 T100, 4
// T200, 0 other); an S51 with an IFCType holding "105" keeps `current`.
Instrument InstrumentKindOf(std::string_view environment, Instrument current);

// The seconds a "TimeCorrection" stream holds: a 32-bit version and a
// 32-bit count, then per entry 8 bytes and a double, the first entry's
// double being the delay. None when the bytes are not that shape or the
// delay is not a number of at most kMaxTimeCorrection seconds either way.
constexpr double kMaxTimeCorrection = 10;
std::optional<double> TimeCorrectionValue(std::string_view stream);

bool ReadCompoundResultFile(std::string_view bytes, const ReaderOptions& options, RawRun& run, ReadMessage& message,
                            const ReadProgress& progress);

}  // namespace kelvaris
