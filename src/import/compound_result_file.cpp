/*
 * Turns a run stored in a compound container into a RawRun. It lists the "_Curve" entries; when
 * "_Cycle" storages exist, it reads the curves cycle by cycle together with the instrument kind,
 * samples, temperature, flow rate and time corrections. Otherwise it reads each curve on its own
 * and renumbers the injections afterwards. Both paths give ReadCurve values whose records are
 * views of the container's cached streams, so these are filled into the run before the container
 * goes out of scope. Helpers take values from "Name=value" keyword text, the event log and flow
 * cell labels, and decode the binary time correction stream.
 */
#include "import/compound_result_file.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "import/compound_file.h"
#include "model/numbers.h"
#include "model/sample_layout.h"

namespace kelvaris {

namespace {

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool ContainsNoCase(std::string_view text, std::string_view part) {
  return std::search(text.begin(), text.end(), part.begin(), part.end(),
                     [](char a, char b) { return Lower(a) == Lower(b); }) != text.end();
}

// A whole number with an optional sign; digits past the range stay at its end.
long long WholeNumber(std::string_view s) {
  std::size_t at = 0;
  while (at < s.size() && (s[at] == ' ' || s[at] == '\t')) ++at;
  const bool negative = at < s.size() && s[at] == '-';
  if (at < s.size() && (s[at] == '-' || s[at] == '+')) ++at;
  long long v = 0;
  // Digits past 2^40 hold the value at 2^40, so it cannot overflow. "  -12x" gives -12, and text
  // with no digits gives 0.
  for (; at < s.size() && s[at] >= '0' && s[at] <= '9'; ++at) v = std::min(v * 10 + (s[at] - '0'), 1LL << 40);
  return negative ? -v : v;
}

std::int32_t Int32At(std::string_view b, std::size_t at) {
  const auto* u = reinterpret_cast<const unsigned char*>(b.data() + at);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(u[0]) | static_cast<std::uint32_t>(u[1]) << 8 |
                                   static_cast<std::uint32_t>(u[2]) << 16 | static_cast<std::uint32_t>(u[3]) << 24);
}

float FloatAt(std::string_view b, std::size_t at) { return std::bit_cast<float>(Int32At(b, at)); }

double DoubleAt(std::string_view b, std::size_t at) {
  // The double's bits are made from two little-endian 32-bit halves, the low word first.
  const std::uint64_t lo = static_cast<std::uint32_t>(Int32At(b, at));
  const std::uint64_t hi = static_cast<std::uint32_t>(Int32At(b, at + 4));
  return std::bit_cast<double>(lo | hi << 32);
}

// Responses above 1e10 mark points the instrument did not measure.
double StoredResponse(float r) { return std::isfinite(r) && r <= 1e10f ? r : 0.0; }

// One curve's points as the file stores them: a "Segment" (start, step and
// responses) or "XYData" (times and responses). The point count is held to
// what the bytes contain. The bytes are the container's, read once.
struct CurveRecord {
  std::string_view bytes;
  bool xy = false;

  static constexpr std::size_t kSegmentHeader = 44;
  static constexpr std::size_t kXyHeader = 12;

  std::int32_t Claimed() const {
    const std::size_t header = xy ? kXyHeader : kSegmentHeader;
    // The claimed point count sits at byte 40 of a Segment and at byte 8 of XYData; it is 0 when
    // the header itself is cut short.
    return bytes.size() < header ? 0 : Int32At(bytes, xy ? 8 : 40);
  }

  // Where the responses begin: after the times of all the points the
  // record claims, for XYData.
  std::uint64_t ResponsesAt() const {
    // A negative claim counts as zero times, so the responses then start right after the 12-byte
    // header.
    return xy ? kXyHeader + 4 * static_cast<std::uint64_t>(std::max<std::int32_t>(Claimed(), 0)) : kSegmentHeader;
  }

  int Points() const {
    const std::int32_t n = Claimed();
    const std::uint64_t at = ResponsesAt();
    if (n <= 0 || at >= bytes.size()) return 0;
    // An XYData record of 112 bytes that claims 20 points puts its responses at 12 + 80 = 92 and
    // keeps (112 - 92) / 4 = 5 points. A Segment of 444 bytes that claims 120 points keeps (444 -
    // 44) / 4 = 100.
    return static_cast<int>(std::min<std::uint64_t>(static_cast<std::uint64_t>(n), (bytes.size() - at) / 4));
  }

  void Fill(TCurveSet& set, int c) const {
    // The count is also held to the set's capacity, so a long record is cut to what the set can
    // take.
    const int n = std::min(Points(), set.Capacity);
    if (n <= 0) return;
    const std::size_t responses = static_cast<std::size_t>(ResponsesAt());
    // A Segment's times are start + i * step, from the doubles at bytes 8 and 16; XYData stores
    // each time as a float.
    const double start = xy ? 0 : DoubleAt(bytes, 8);
    const double step = xy ? 0 : DoubleAt(bytes, 16);
    for (int i = 0; i < n; ++i) {
      const std::size_t k = 4 * static_cast<std::size_t>(i);
      const double time = xy ? FloatAt(bytes, kXyHeader + k) : start + i * step;
      set.Append(c, time, StoredResponse(FloatAt(bytes, responses + k)), 0, i);
    }
  }
};

struct ReadCurve {
  CurveRecord record;
  int flowCell = 1;
  int injection = 0;
};

// The number of a "_Cycle n" or "_Curve n" entry as sortable text: the
// name from its 8th character on, padded with "0" to 5 characters.
std::string SortNumber(const std::string& name) {
  // Characters 0 to 6 hold the prefix and one separator, so "_Cycle 12" gives "12" and then
  // "00012". Numbers of up to five digits therefore sort as numbers; longer ones are not padded.
  std::string n = name.size() > 7 ? name.substr(7) : std::string();
  if (n.size() < 5) n.insert(0, 5 - n.size(), '0');
  return n;
}

void SortByNumber(std::vector<CompoundEntry>& list) {
  // The sort is stable, so entries with equal numbers keep the container's search order.
  std::stable_sort(list.begin(), list.end(), [](const CompoundEntry& a, const CompoundEntry& b) {
    return SortNumber(a.name) < SortNumber(b.name);
  });
}

// What lies below a curve or a cycle is its own, up to the next curve or
// cycle nested in it: each entry is searched for one of them only.
constexpr std::string_view kCurvePrefix = "_Curve";
constexpr std::string_view kCyclePrefix = "_Cycle";

std::string_view CurveStream(const TCompoundFile& file, int curve, std::string_view name) {
  // Passing "_Curve" as stopAt keeps the streams of a nested curve from answering for this one.
  return file.FindStreamIn(curve, name, kCurvePrefix);
}

int FlowCellOf(const TCompoundFile& file, int curve) { return LabelsFlowCell(CurveStream(file, curve, "Labels")); }

// Spots 1 and 2 and the reference spot r are flow cells 1, 2 and 3; 0 for
// any other spot.
int SpotFlowCell(std::string_view spot) {
  if (spot == "1") return 1;
  if (spot == "2") return 2;
  if (spot == "r") return 3;
  return 0;
}

ReadMessage OleError(const char* text) { return {text, "OLE Error", MessageKind::Plain}; }

// The instruments whose cycles number their injections.
bool ByInjection(Instrument kind) {
  return kind == Instrument::S51 || kind == Instrument::T100 || kind == Instrument::T200;
}

// The sample of a cycle from its keywords, as the instrument kind names it.
EnteredSample SampleOf(std::string_view keywords, Instrument kind, char unit, const std::string& massUnit, int injection) {
  EnteredSample s;
  s.injection = injection;
  if (kind == Instrument::S51) {
    // S51 files name these fields directly, and other kinds use the first sample's fields.
    s.name = KeywordValue(keywords, "Name");
    s.concentration = KeywordValue(keywords, "Conc");
    s.molecularWeight = KeywordValue(keywords, "Mw");
  } else {
    s.name = KeywordValue(keywords, "Sample_1_Sample");
    s.concentration = KeywordValue(keywords, "Sample_1_Conc#");
    s.molecularWeight = KeywordValue(keywords, "Sample_1_MW#");
    if (s.concentration.empty()) {
      // A step such as "Sample (50nM)" carries the concentration.
      std::string_view step = KeywordValue(keywords, "AssayStep");
      const std::size_t open = step.find('(');
      const std::size_t close = open == std::string_view::npos ? open : step.find(')', open + 1);
      // The text inside the first pair of brackets is taken: "Sample (50nM)" gives "50nM". Without
      // a closing bracket, the whole step text is kept.
      if (close != std::string_view::npos) step = step.substr(open + 1, close - open - 1);
      s.concentration = step;
    }
  }
  // Names are tested without regard to case. A blank always gets concentration "0", which then
  // takes no unit because it parses as zero.
  if (ContainsNoCase(s.name, "blank")) {
    s.name = "blank";
    s.concentration = "0";
  } else if (ContainsNoCase(s.name, "dmso")) {
    s.name = "d";
  }
  // Any of p, n, u or m, in either case, counts as a unit already given, as in "50nM".
  const bool hasUnit = s.concentration.find_first_of("pnumPNUM") != std::string::npos;
  // Only one of the next two steps can add a unit, because ConcentrationUnit gives 0 whenever the
  // file has a mass unit. With unit 'n', "50" becomes "50n".
  if (!s.concentration.empty() && !hasUnit && unit) s.concentration = GiveConcentrationUnit(s.concentration, unit);
  if (!s.concentration.empty() && !hasUnit && !massUnit.empty() && ParseNumber(s.concentration, 0) != 0)
    s.concentration += massUnit;
  return s;
}

// Reading by cycles: per cycle the curves with exactly one segment that
// the instrument kind accepts; the cycle's first accepted curve enters its
// sample.
std::vector<ReadCurve> ReadCycles(const TCompoundFile& file, std::vector<CompoundEntry> cycles, Instrument& kind, RawRun& run,
                                  const ReadProgress& progress) {
  // The kind must be known before the cycles are read, because it decides where each curve's flow
  // cell, keywords and sample come from.
  kind = InstrumentKindOf(file.FindStream("Environment"), kind);
  const std::string_view fileTag = file.FindStream("FileTag");
  const char unit = ConcentrationUnit(fileTag);
  const std::string massUnit = MassConcentrationUnit(fileTag);
  const std::string_view log = file.FindStream("EventLog");
  // These are events 13 and 28 of the log, and EventValue gives 0 for an event that is missing.
  run.temperature = EventValue(log, 13);
  run.flowRate = EventValue(log, 28);

  SortByNumber(cycles);
  std::vector<ReadCurve> read;
  bool warned = false;
  int injection = 0;
  ProgressSteps steps(progress, static_cast<long long>(cycles.size()));
  for (std::size_t n = 0; n < cycles.size(); ++n) {
    std::vector<CompoundEntry> curves;
    // Only curves under this cycle are listed, not those of a cycle nested in it, and they are
    // then sorted by their own numbers.
    file.ListEntriesIn(cycles[n].index, kCurvePrefix, curves, kCyclePrefix);
    SortByNumber(curves);
    bool first = true;
    for (const CompoundEntry& curve : curves) {
      std::vector<CompoundEntry> segments;
      file.ListEntriesIn(curve.index, "Segment", segments, kCurvePrefix);
      // The notice is given once per file, and such a curve is left out just like one with no
      // segment.
      if (segments.size() > 1 && !warned) {
        run.notices.push_back(OleError("Multiple segments not read"));
        warned = true;
      }
      if (segments.size() != 1) continue;
      ReadCurve c;
      std::string_view keywords;
      if (kind == Instrument::S51) {
        keywords = CurveStream(file, curve.index, "_Keywords");
        c.flowCell = SpotFlowCell(KeywordValue(keywords, "Spot"));
        // A spot other than 1, 2 or r drops the curve.
        if (c.flowCell == 0) continue;
      } else if (kind == Instrument::T100 || kind == Instrument::T200) {
        keywords = CurveStream(file, curve.index, "_Keywords");
        // T100 and T200 curves without keywords are left out.
        if (keywords.empty()) continue;
        c.flowCell = FlowCellOf(file, curve.index);
      } else {
        c.flowCell = FlowCellOf(file, curve.index);
      }
      // The first accepted curve of a cycle opens a new injection. A cycle with no accepted curve
      // opens none, so the counter counts cycles that held data.
      if (first) {
        first = false;
        ++injection;
        if (ByInjection(kind)) run.samples.push_back(SampleOf(keywords, kind, unit, massUnit, injection));
      }
      // The other kinds use the cycle's place in sorted order, counting skipped cycles: the third
      // cycle is injection 3 even when the second gave nothing.
      c.injection = ByInjection(kind) ? injection : static_cast<int>(n) + 1;
      c.record.bytes = file.ReadEntryStream(segments[0].index);
      // Only the first valid time correction of each flow cell is kept, and later curves of that
      // flow cell do not look it up again.
      if (!run.timeCorrections.contains(c.flowCell))
        if (const auto delay = TimeCorrectionValue(CurveStream(file, curve.index, "TimeCorrection")))
          run.timeCorrections[c.flowCell] = *delay;
      read.push_back(std::move(c));
    }
    steps.At(static_cast<long long>(n));
  }
  return read;
}

// Cycle numbers are clamped to plus or minus 1e9, so that the cast to int holds.
constexpr long long kMaxCycle = 1000000000;

// Reading loose curves: every "_Curve" with its "XYData" or "Segment"
// record; injections from the "_History" cycle, then renumbered.
std::vector<ReadCurve> ReadLooseCurves(const TCompoundFile& file, std::vector<CompoundEntry> curves,
                                       const ReadProgress& progress) {
  SortByNumber(curves);
  std::vector<ReadCurve> read(curves.size());
  ProgressSteps steps(progress, static_cast<long long>(curves.size()));
  for (std::size_t i = 0; i < curves.size(); ++i) {
    ReadCurve& c = read[i];
    c.record.bytes = CurveStream(file, curves[i].index, "XYData");
    // XYData is read first, and a curve without it falls back to its Segment record.
    c.record.xy = !c.record.bytes.empty();
    if (!c.record.xy) c.record.bytes = CurveStream(file, curves[i].index, "Segment");
    c.flowCell = FlowCellOf(file, curves[i].index);
    const std::string_view history = CurveStream(file, curves[i].index, "_History");
    const std::size_t cycle = history.find("Cycle");
    c.injection = static_cast<int>(i) + 1;
    // The number is read six characters after the start of "Cycle": "Cycle 12" gives injection 12.
    // Without that text, the curve's place from 1 stands.
    if (cycle != std::string::npos && cycle + 6 <= history.size()) {
      // "Cycle" and one more character, then the cycle's number.
      const long long number = WholeNumber(history.substr(cycle + 6));
      c.injection = static_cast<int>(std::clamp(number, -kMaxCycle, kMaxCycle));
    }
    steps.At(static_cast<long long>(i + 1));
  }
  return read;
}

// Injections 1, 2, 3, ... in the order of the file's cycle numbers; a
// cycle that holds a flow cell twice is split.
void RenumberInjections(std::vector<TCurveInfo>& info) {
  std::vector<int> order(info.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  // The indices are sorted by injection, stably, so curves of one injection keep their sorted
  // order.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return info[a].Injection < info[b].Injection; });
  std::vector<int> seen;  // flow cells of the current injection
  int counter = 1;
  std::optional<int> previous;
  for (const int c : order) {
    const int value = info[c].Injection;
    const bool repeated = std::find(seen.begin(), seen.end(), info[c].FlowCell) != seen.end();
    // A new injection begins when the stored number changes or when a flow cell comes back within
    // it. Injections 5, 5, 9 on flow cells 1, 2, 1 become 1, 1, 2, and injections 3, 3, 3 on flow
    // cells 1, 1, 2 become 1, 2, 2.
    if ((previous && value != *previous) || repeated) {
      ++counter;
      seen.clear();
    }
    previous = value;
    info[c].Injection = counter;
    seen.push_back(info[c].FlowCell);
  }
}

FlowCellNaming NamingOf(Instrument kind) {
  switch (kind) {
    case Instrument::S51: return FlowCellNaming::ThreeSpots;
    case Instrument::T100:
    case Instrument::T200: return FlowCellNaming::FourFlowCells;
    default: return FlowCellNaming::Default;
  }
}

}  // namespace

std::string_view KeywordValue(std::string_view text, std::string_view name) {
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The line must hold `name` followed at once by "=", and the first such line wins, so "Conc"
    // does not match "Concentration=5". A missing name and an empty value both give an empty view.
    if (line.size() > name.size() && line.compare(0, name.size(), name) == 0 && line[name.size()] == '=')
      return line.substr(name.size() + 1);
    at = end + 1;
  }
  return {};
}

int LabelsFlowCell(std::string_view labels) {
  if (labels.empty()) return 1;
  // The last byte is dropped, and the text is cut at its first NUL before "Fc=" is looked for.
  labels.remove_suffix(1);
  labels = labels.substr(0, labels.find('\0'));
  const std::size_t at = labels.find("Fc=");
  if (at == std::string_view::npos || at + 3 >= labels.size()) return 1;
  // Only one digit is read: "Fc=2" gives 2 and "Fc=12" gives 1. A missing label, no "Fc=", or a
  // non-digit after it gives flow cell 1.
  const char digit = labels[at + 3];
  return digit >= '0' && digit <= '9' ? digit - '0' : 1;
}

double EventValue(std::string_view log, int k) {
  constexpr std::size_t kField = 79;
  std::size_t at = 2;
  while (at < log.size()) {
    // A line is found by its 'F'. The text between the next two semicolons is the event's number,
    // and the text from the second semicolon to the line end is its value, each read to at most 79
    // characters. "F;13;25.5" with k = 13 gives 25.5.
    if (log[at] != 'F') {
      ++at;
      continue;
    }
    const std::size_t first = log.find(';', at);
    // A missing semicolon or line end stops the search with 0, the same value as an event that is
    // not there.
    if (first == std::string_view::npos) return 0;
    const std::size_t second = log.find(';', first + 1);
    if (second == std::string_view::npos) return 0;
    const std::string_view number = log.substr(first + 1, std::min(second - first - 1, kField));
    if (WholeNumber(number) == k) {
      const std::size_t end = log.find('\n', second + 1);
      const std::size_t length = (end == std::string_view::npos ? log.size() : end) - second - 1;
      return ParseNumber(log.substr(second + 1, std::min(length, kField)), 0);
    }
    const std::size_t lineEnd = log.find('\n', second + 1);
    if (lineEnd == std::string_view::npos) return 0;
    at = lineEnd + 1;
  }
  return 0;
}

std::string MassConcentrationUnit(std::string_view fileTag) { return MassUnitText(KeywordValue(fileTag, "ConcUnit")); }

char ConcentrationUnit(std::string_view fileTag) {
  const std::string_view unit = KeywordValue(fileTag, "ConcUnit");
  // "µg/ml" is no micromolar.
  if (unit.size() <= 1 || !MassConcentrationUnit(fileTag).empty()) return 0;
  // The micro sign in Latin-1, or in UTF-8 (C2 B5).
  if (unit[0] == '\xb5' || (unit[0] == '\xc2' && unit[1] == '\xb5')) return 'u';
  // Otherwise the unit is the text's first character: "nM" gives 'n'.
  return unit[0];
}

std::string GiveConcentrationUnit(const std::string& text, char unit) {
  const double value = ParseNumber(text, 0);
  // Zero or unparseable text is returned as it stands.
  if (value == 0) return text;
  const std::size_t e = text.find_first_of("eE");
  // Without an exponent the unit letter is appended, so "50" with 'n' gives "50n". A trailing "e"
  // with nothing after it counts as no exponent.
  if (e == std::string::npos || e + 1 == text.size()) return text + unit;
  double multiplier = 1;
  // With an exponent the value is scaled to molar by the unit, 1e-9 for 'n', while any other
  // letter leaves it unscaled. The value is then formatted and cut before the first 'M' of the
  // result, unless that 'M' comes first.
  switch (unit) {
    case 'm': multiplier = 1e-3; break;
    case 'u': multiplier = 1e-6; break;
    case 'n': multiplier = 1e-9; break;
    case 'p': multiplier = 1e-12; break;
    default: break;
  }
  std::string molar = FormatMolar(value * multiplier);
  const std::size_t m = molar.find('M');
  if (m != std::string::npos && m > 0) molar.resize(m);
  return molar;
}

Instrument InstrumentKindOf(std::string_view environment, Instrument current) {
  const std::string_view unit = KeywordValue(environment, "ProcessingUnit");
  // S51 is chosen unless IFCType contains "105", and then the kind passed in stays. A unit that
  // matches nothing gives Other, whatever kind was passed in.
  if (Contains(unit, "S51")) return Contains(KeywordValue(environment, "IFCType"), "105") ? current : Instrument::S51;
  if (Contains(unit, "T100")) return Instrument::T100;
  if (Contains(unit, "T200")) return Instrument::T200;
  return Instrument::Other;
}

std::optional<double> TimeCorrectionValue(std::string_view stream) {
  // An 8-byte header holds the entry count at bytes 4 to 7, and 16-byte entries follow. The value
  // is the double in the second half of the first entry.
  constexpr std::size_t kHeader = 8, kEntry = 16, kValueAt = kHeader + 8;
  // At least one entry is needed, so 24 bytes is the fewest; a 40-byte stream must then claim
  // exactly 2 entries.
  if (stream.size() < kHeader + kEntry) return std::nullopt;
  const std::int32_t count = Int32At(stream, 4);
  // The entries must fill the stream exactly: anything else is another shape.
  if (count < 1 || static_cast<std::uint64_t>(count) != (stream.size() - kHeader) / kEntry ||
      (stream.size() - kHeader) % kEntry != 0)
    return std::nullopt;
  const double seconds = DoubleAt(stream, kValueAt);
  // A value that is not finite, or that lies beyond kMaxTimeCorrection seconds either way, is
  // refused.
  if (!std::isfinite(seconds) || std::fabs(seconds) > kMaxTimeCorrection) return std::nullopt;
  return seconds;
}

bool ReadCompoundResultFile(std::string_view bytes, const ReaderOptions& options, RawRun& run, ReadMessage& message,
                            const ReadProgress& progress) {
  const TCompoundFile file(bytes);
  std::vector<CompoundEntry> curves;
  file.ListEntries(kCurvePrefix, curves);
  // Finding no curve at all is the one case in which the load fails.
  if (curves.empty()) {
    message = {"Could not find data in file", "File Load Error", MessageKind::Plain};
    return false;
  }
  std::vector<CompoundEntry> cycles;
  file.ListEntries(kCyclePrefix, cycles);
  // Only storages count as cycles, so a stream named "_Cycle..." is not one.
  std::erase_if(cycles, [&](const CompoundEntry& e) { return file.EntryType(e.index) != cotStorage; });

  Instrument kind = options.instrumentKind;
  const bool byCycles = !cycles.empty();
  std::vector<ReadCurve> read = byCycles ? ReadCycles(file, std::move(cycles), kind, run, progress)
                                         : ReadLooseCurves(file, std::move(curves), progress);
  // Loose curves leave the run's instrument kind as it was.
  if (byCycles) run.instrumentKind = kind;

  // `points` is the longest record and `held` is the total of all records; both size the run's
  // storage.
  int points = 0;
  long long held = 0;
  bool anyRecord = false;
  for (const ReadCurve& c : read) {
    points = std::max(points, c.record.Points());
    held += c.record.Points();
    anyRecord = anyRecord || !c.record.bytes.empty();
  }
  if (file.MissingMiniStream()) run.notices.push_back({"No small block defined", "OLE Error", MessageKind::Plain, true});
  // With no record or no point the read still succeeds: the run gets a notice, keeps the curves
  // already loaded, and drops its samples.
  if (!anyRecord || points < 1) {
    run.notices.push_back(OleError(byCycles ? "No data found in blr file" : "No data found in file"));
    run.keepsLoadedCurves = true;
    run.samples.clear();
    return true;
  }
  // Every read curve gets a slot, including a curve with no points.
  if (!AllocateRawRun(run, static_cast<long long>(read.size()), points, held, message)) return false;
  int highest = 0;
  for (std::size_t i = 0; i < read.size(); ++i) {
    const int c = static_cast<int>(i);
    read[i].record.Fill(run.curves, c);
    run.info[i].FlowCell = read[i].flowCell;
    run.info[i].Injection = read[i].injection;
    highest = std::max(highest, read[i].flowCell);
  }
  // Cycle reading has already numbered the injections, while loose curves carry raw cycle numbers
  // until this point.
  if (!byCycles) RenumberInjections(run.info);
  run.highestFlowCell = std::max(highest, 1);
  // The highest flow cell is at least 1, even when every curve reports flow cell 0, and in that
  // case the naming is Keep rather than the kind's naming.
  run.naming = highest > 0 ? NamingOf(kind) : FlowCellNaming::Keep;
  return true;
}

}  // namespace kelvaris
