// What a reader delivers: a fresh raw curve set with its curve descriptions
// and the facts of the run the file states. The loader makes it the
// experiment's raw stage only when the read succeeded, so a refused or
// broken file leaves the loaded curves exactly as they were.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/curve_info.h"
#include "model/curve_set.h"
#include "model/instrument_kind.h"
#include "model/message_kind.h"

namespace kelvaris {

struct ReadMessage {
  std::string text;
  std::string caption;
  MessageKind kind = MessageKind::Plain;
  bool evenWhenQuiet = false;  // shown also when the loader's messages are off
};

// How flow cells are named once the ligand list covers the data.
enum class FlowCellNaming {
  Keep,          // entries keep the names they have
  Default,       // every entry gets its default name ("Flowcell", "Flowcell 1", ...)
  General,       // "Flowcell", then "Flowcell %d" for 1 to n
  ThreeSpots,    // "Flowcell", "Spot 1", "Spot 2", "Spot R"
  FourFlowCells, // "Flowcell", then "Flowcell %d" for 1 to 4
};

// The sample and analyte tables as a reader lays them out: one table row
// per cycle (with its analyte, 0-based), `columns` table columns, and the
// analyte names.
struct RowAnalyteLayout {
  int rows = 0;
  int columns = 0;
  std::vector<int> analytePerRow;
  std::vector<std::string> analyteNames;
};

// One injection's sample as a result file names it, entered into the
// sample and analyte tables in order (a later entry for the same injection
// wins).
struct EnteredSample {
  int injection = 0;
  std::string name;
  std::string molecularWeight;
  std::string concentration;
};

// One table cell per injection in list order, twelve rows to a column: its
// sample text and its 0-based analyte; with the analyte names.
struct InjectionListLayout {
  std::vector<std::string> samples;
  std::vector<int> analytes;
  std::vector<std::string> analyteNames;
};

struct RawRun {
  TCurveSet curves;
  std::vector<TCurveInfo> info;
  int highestFlowCell = 1;  // the ligand list must cover it
  FlowCellNaming naming = FlowCellNaming::Keep;
  bool carriesConcentrations = false;
  std::optional<Instrument> instrumentKind;
  std::optional<double> temperature;  // deg C
  std::optional<double> flowRate;     // ul/min
  // s, by flow-cell number: how much later a flow cell sees the sample than
  // the first one in the flow path, which the instrument makes up for when
  // it subtracts a reference. Flow cells the file states none for are 0.
  std::map<int, double> timeCorrections;
  // Names the file gives flow cells, by flow-cell number (entry 0 is the
  // header entry); they replace the default names once the ligand list
  // covers the data. Empty texts leave a name as it is.
  std::vector<std::string> ligandNames;
  // The tables as the file lays them out, applied by the loader.
  std::optional<RowAnalyteLayout> rowAnalyteLayout;
  // The rows box the file's sample layout asks for.
  std::optional<int> layoutRows;
  std::vector<EnteredSample> sampleEntries;
  std::optional<InjectionListLayout> injectionList;
  // The ligand list starts afresh: only the entries ligandNames names.
  bool rebuildsLigands = false;
  // A successful read that found no curves to replace the loaded ones with
  // (a tagged file without its data section): the loaded curves stay.
  bool keepsLoadedCurves = false;
  // Samples in the order the file enters them.
  std::vector<EnteredSample> samples;
  // Messages of a read that went on after them, shown in order.
  std::vector<ReadMessage> notices;

  // Whether the file names its samples: a concentration or an analyte for
  // some injection. Such a run is analysed with the samples it names, also
  // over a sample table that a method loaded before it holds; a run that
  // names none takes that table as it is.
  bool NamesSamples() const;
  // Whether it also names analytes, so that the analyte table is its own.
  bool NamesAnalytes() const;
};

// Progress of a read in tenths (0 to 10). The loader shows it and lets
// pending window messages run.
using ReadProgress = std::function<void(int tenths)>;

// The largest raw stage a reader may ask for, in points (curves x capacity);
// beyond it the allocation is refused like any impossible one.
constexpr long long kMaxRawPoints = 256LL * 1024 * 1024;

// A raw stage is sized by what its file holds: `pointsHeld`, the points the
// reader can place, counted from the content (exactly, or as many as the
// bytes could hold where a reader does not count them). The flat layout
// gives every curve the room of the longest, and each curve counts
// kPointsPerCurve points more for its description and counters; so that
// curves of unequal length still load, the room may exceed the points held
// kRoomPerHeldPoint times, and any run may take kRoomForAnyRun. A file that
// names millions of curves or rows it does not hold is refused instead of
// taking gigabytes.
constexpr long long kPointsPerCurve = 16;
constexpr long long kRoomPerHeldPoint = 16;
constexpr long long kRoomForAnyRun = 1LL << 16;

// The points a text of n bytes can hold, for a reader that does not count
// them: a point takes at least a one-character field and its separator.
constexpr long long kTextBytesPerPoint = 2;
constexpr long long PointsTextCanHold(std::size_t bytes) {
  return static_cast<long long>(bytes / kTextBytesPerPoint);
}

// The most curves x (capacity + kPointsPerCurve) for that many points held.
constexpr long long RawRoomFor(long long pointsHeld) {
  return kRoomForAnyRun + kRoomPerHeldPoint * (pointsHeld < 0 ? 0 : std::min(pointsHeld, kMaxRawPoints));
}

// Injection numbers above this are refused: they index the sample table,
// which has a cell for every number up to the highest.
constexpr int kMaxInjection = 100000;

// Sizes the raw curve set for n curves of m points, with the initial curve
// descriptions. Fails with "Bad allocation request" for n < 1, m < 1, more
// than RawRoomFor(pointsHeld), or a size that cannot be had.
bool AllocateRawRun(RawRun& run, long long curves, long long capacity, long long pointsHeld,
                    ReadMessage& message);
// The same with the point values left unset (TCurveSet::AllocateUnfilled),
// for the pair-column readers, whose row reading clears what it leaves.
bool AllocateRawRunUnfilled(RawRun& run, long long curves, long long capacity, long long pointsHeld,
                            ReadMessage& message);

// Sends a progress value only when it differs from the last one sent.
class ProgressSteps {
 public:
  ProgressSteps(const ReadProgress& progress, long long total) : progress_(progress), total_(total) {}
  void At(long long done) {
    if (!progress_ || total_ <= 0) return;
    const int v = static_cast<int>(done * 10 / total_);
    if (v != last_) {
      last_ = v;
      progress_(v);
    }
  }

 private:
  const ReadProgress& progress_;
  long long total_;
  int last_ = 0;
};

}  // namespace kelvaris
