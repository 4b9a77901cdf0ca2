#include "import/spot_folder.h"

#include <algorithm>
#include <charconv>
#include <strings.h>

#include "import/file_bytes.h"
#include "import/text_input.h"
#include "model/numbers.h"
#include "model/sample_layout.h"

namespace kelvaris {

namespace {

constexpr const char* kReadError = "File Read Error";

bool SameIgnoringCase(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }
bool BeforeIgnoringCase(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; }

// The spots in line order with the index of each one's ligand name, and the
// distinct names in order of first appearance.
struct SpotList {
  std::vector<int> ligandOfSpot;
  std::vector<std::string> ligands;
};

// Characters up to (not including) one of the stop characters or the end.
std::string ReadField(TextCursor& in, std::string_view stops, int& stop) {
  std::string field;
  for (stop = in.Get(); stop != TextCursor::kEnd && stops.find(static_cast<char>(stop)) == std::string_view::npos;
       stop = in.Get())
    field += static_cast<char>(stop);
  return field;
}

// False when the file ends before the first line feed.
bool ReadSpotList(std::string_view text, SpotList& spots) {
  TextCursor in(text);
  int ch;
  do ch = in.Get();
  while (ch != '\n' && ch != TextCursor::kEnd);
  if (ch == TextCursor::kEnd) return false;
  while (!in.AtEnd()) {
    // The spot number runs to the first TAB; a line without one is not a spot.
    int stop;
    const std::string number = ReadField(in, "\t", stop);
    if (stop == TextCursor::kEnd || ReadWholeNumber(number) == 0) break;
    const std::string name = ReadField(in, "\t\n", stop);
    if (stop == '\t') {
      do ch = in.Get();
      while (ch != '\n' && ch != TextCursor::kEnd);
    }
    auto known = std::find(spots.ligands.begin(), spots.ligands.end(), name);
    if (known == spots.ligands.end()) known = spots.ligands.insert(spots.ligands.end(), name);
    spots.ligandOfSpot.push_back(static_cast<int>(known - spots.ligands.begin()));
  }
  return true;
}

// Whole numbers as "%d:%d:%d" reads them; the ones missing stay 0.
void ReadClock(std::string_view line, long long parts[3]) {
  std::size_t at = 0;
  for (int k = 0; k < 3; ++k) {
    if (k > 0) {
      if (at >= line.size() || line[at] != ':') return;
      ++at;
    }
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    if (at < line.size() && line[at] == '+') ++at;
    int value = 0;
    const auto r = std::from_chars(line.data() + at, line.data() + line.size(), value);
    if (r.ec != std::errc()) return;
    parts[k] = value;
    at = static_cast<std::size_t>(r.ptr - line.data());
  }
}

// The injection times cut the run into cycles. T is the clock time the
// current cycle's times are relative to; B the time that starts the next.
class CycleClock {
 public:
  explicit CycleClock(const std::vector<InjectionRecord>& records) : records_(records) {
    zero_ = records.empty() ? 0 : records[0].time;
    hasBoundary_ = records.size() >= 2;
    if (hasBoundary_) boundary_ = records[1].time;
  }
  double Zero() const { return zero_; }

  // True when a row at clock time t starts a new cycle; one row that passes
  // several injections starts only one.
  bool Passes(double t) {
    if (!hasBoundary_ || !(t >= boundary_)) return false;
    while (current_ + 1 < records_.size() && records_[current_ + 1].time <= t) ++current_;
    zero_ = records_[current_].time;
    hasBoundary_ = current_ + 1 < records_.size();
    if (hasBoundary_) boundary_ = records_[current_ + 1].time;
    return true;
  }

 private:
  const std::vector<InjectionRecord>& records_;
  std::size_t current_ = 0;
  double zero_ = 0;
  double boundary_ = 0;
  bool hasBoundary_ = false;
};

std::string_view FieldOf(std::string_view line, std::size_t& at) {
  const std::size_t start = at;
  const std::size_t tab = line.find('\t', at);
  const std::size_t end = tab == std::string_view::npos ? line.size() : tab;
  at = tab == std::string_view::npos ? line.size() + 1 : tab + 1;
  return line.substr(start, end - start);
}

// Walks the rows of all data files as cycles: row(cycle, time relative to
// the cycle's injection, line). A row is a line of more than 2 characters;
// the end of a file ends the cycle its rows were in. Returns the number of
// cycles.
template <class Row>
int WalkRows(const std::vector<std::string>& files, const std::vector<InjectionRecord>& records, Row&& row) {
  CycleClock clock(records);
  int cycle = 0;
  bool rowsInCycle = false;
  for (const std::string& file : files) {
    TextCursor in(file);
    while (!in.AtEnd()) {
      const std::string_view line = in.ReadLine();
      if (line.size() <= 2) continue;
      std::size_t at = 0;
      const double t = 60 * ParseNumber(FieldOf(line, at), 0);
      if (clock.Passes(t)) ++cycle;
      rowsInCycle = true;
      row(cycle, t - clock.Zero(), line.substr(std::min(at, line.size())));
    }
    if (rowsInCycle) ++cycle;
    rowsInCycle = false;
  }
  return cycle;
}

}  // namespace

InjectionLog ReadInjectionLog(std::string_view text) {
  InjectionLog log;
  TextCursor in(TextPart(text));
  while (!in.AtEnd()) {
    const std::string_view line = in.ReadLine();
    if (line.find("Valve in Injection") == std::string_view::npos) continue;
    InjectionRecord record;
    long long clock[3] = {0, 0, 0};
    ReadClock(line, clock);
    record.time = static_cast<double>(clock[0] * 3600 + clock[1] * 60 + clock[2]);
    const std::size_t open = line.find('(');
    const std::size_t close = open == std::string_view::npos ? open : line.find(')', open);
    if (close != std::string_view::npos) {
      const std::string_view inside = line.substr(open + 1, close - open - 1);
      const std::size_t space = inside.rfind(' ');
      record.name = std::string(inside.substr(0, space));
      if (space != std::string_view::npos) record.concentration = std::string(inside.substr(space + 1));
      const auto at = std::lower_bound(log.names.begin(), log.names.end(), record.name, BeforeIgnoringCase);
      if (at == log.names.end() || !SameIgnoringCase(*at, record.name)) log.names.insert(at, record.name);
    }
    log.records.push_back(std::move(record));
  }
  for (InjectionRecord& record : log.records) {
    const auto at = std::lower_bound(log.names.begin(), log.names.end(), record.name, BeforeIgnoringCase);
    if (at != log.names.end() && SameIgnoringCase(*at, record.name)) record.analyte = static_cast<int>(at - log.names.begin());
  }
  return log;
}

namespace {

// KineticsData1 to 4 are always looked for; a later one only after its
// predecessor. Each file's text part is kept; the message when one that
// exists cannot be opened, else nullptr.
const char* ReadKineticsData(const std::string& folder, const FileSource& files, std::vector<std::string>& data) {
  for (int k = 1;; ++k) {
    SourcedFile file = files(folder + "KineticsData" + std::to_string(k) + ".txt");
    if (!file.exists && k >= 4) break;
    if (!file.exists) continue;
    if (!file.opened) return "Could not open kinetics data file";
    file.bytes.resize(TextPart(file.bytes).size());
    data.push_back(std::move(file.bytes));
  }
  return nullptr;
}

// Every data row's fields go to the curve of its cycle and spot; one curve
// per spot and cycle, the injection being the cycle.
void FillSpotCurves(const std::vector<std::string>& data, const InjectionLog& log, const SpotList& spots,
                    long long spotCount, RawRun& run) {
  TCurveSet& set = run.curves;
  WalkRows(data, log.records, [&](int cycle, double time, std::string_view rest) {
    std::size_t at = 0;
    for (long long s = 0; s < spotCount && at <= rest.size(); ++s) {
      const std::string_view field = FieldOf(rest, at);
      const long long c = cycle * spotCount + s;
      if (field.empty() || c >= set.CurveCount || set.PointCount[c] >= set.Capacity) continue;
      set.Append(static_cast<int>(c), time, ParseNumber(field, 0), 0, set.PointCount[c]);
    }
  });
  for (int c = 0; c < set.CurveCount; ++c) {
    run.info[c].Injection = static_cast<int>(c / spotCount) + 1;
    run.info[c].FlowCell = spots.ligandOfSpot[static_cast<std::size_t>(c % spotCount)] + 1;
  }
}

// The run's ligands are the spot file's, and its injection list the
// comments' samples and analytes.
void DescribeSpotRun(const SpotList& spots, InjectionLog& log, RawRun& run) {
  run.rebuildsLigands = true;
  run.ligandNames = {"Ligand"};
  run.ligandNames.insert(run.ligandNames.end(), spots.ligands.begin(), spots.ligands.end());
  run.highestFlowCell = static_cast<int>(spots.ligands.size());
  InjectionListLayout layout;
  for (const InjectionRecord& record : log.records) {
    layout.samples.push_back(record.concentration);
    layout.analytes.push_back(record.analyte);
  }
  layout.analyteNames = std::move(log.names);
  run.injectionList = std::move(layout);
}

}  // namespace

bool ReadSpotFolder(const std::string& path, const FileSource& files, RawRun& run, ReadMessage& message,
                    const ReadProgress& progress) {
  auto fail = [&](const char* text) {
    message = {text, kReadError, MessageKind::Plain};
    return false;
  };
  auto show = [&](int value) {
    if (progress) progress(value);
  };
  const std::string folder = FolderOf(path);

  const SourcedFile spotFile = files(folder + "Spot file.txt");
  if (!spotFile.opened) return fail("Could not open spot file");
  SpotList spots;
  if (!ReadSpotList(TextPart(spotFile.bytes), spots)) return fail("No data in spot file");
  show(1);

  const SourcedFile comments = files(folder + "Kinetics_comments.txt");
  if (!comments.opened) return fail("Could not open comments file");
  InjectionLog log = ReadInjectionLog(comments.bytes);
  for (InjectionRecord& record : log.records) {
    if (record.analyte < 0) return fail("Analyte name mismatch");
    LocaliseDecimalSeparator(record.concentration);
  }
  show(2);

  std::vector<std::string> data;
  if (const char* error = ReadKineticsData(folder, files, data)) return fail(error);

  const long long spotCount = static_cast<long long>(spots.ligandOfSpot.size());
  std::vector<long long> rows;
  const int cycles = WalkRows(data, log.records, [&](int cycle, double, std::string_view) {
    if (static_cast<std::size_t>(cycle) >= rows.size()) rows.resize(static_cast<std::size_t>(cycle) + 1, 0);
    ++rows[static_cast<std::size_t>(cycle)];
  });
  const long long longest = rows.empty() ? 0 : *std::max_element(rows.begin(), rows.end());
  show(3);

  std::size_t dataBytes = 0;
  for (const std::string& file : data) dataBytes += file.size();
  if (!AllocateRawRun(run, cycles * spotCount, longest, PointsTextCanHold(dataBytes), message)) return false;
  show(4);

  FillSpotCurves(data, log, spots, spotCount, run);
  show(5);

  DescribeSpotRun(spots, log, run);
  show(6);
  return true;
}

}  // namespace kelvaris
