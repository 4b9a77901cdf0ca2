/*
 * Allocates a RawRun's curve storage and tells whether the run names samples or analytes. Both
 * public allocators go through AllocateRawCurves. It refuses counts below 1, counts past
 * kMaxRawPoints, and a cost above RawRoomFor(pointsHeld). When it goes ahead, it sizes the curve
 * set, maps each curve to itself as source and resets the per-curve info. A failed allocation
 * releases what was taken and gives the same "Bad allocation request" warning.
 */
#include "import/raw_run.h"

#include <algorithm>
#include <new>

namespace kelvaris {

namespace {

bool AllocateRawCurves(RawRun& run, long long curves, long long capacity, long long pointsHeld,
                       ReadMessage& message, bool unfilled) {
  auto refuse = [&] {
    message = {"Bad allocation request", "New Sens", MessageKind::Warning};
    return false;
  };
  if (curves < 1 || capacity < 1) return refuse();
  // Each factor is bounded on its own first, so the product that follows is only taken of bounded
  // numbers.
  if (curves > kMaxRawPoints || capacity > kMaxRawPoints || curves * capacity > kMaxRawPoints)
    return refuse();
  // Both factors are below 2^28 here, so the cost cannot overflow.
  if (curves * (capacity + kPointsPerCurve) > RawRoomFor(pointsHeld)) return refuse();
  try {
    if (unfilled) {
      run.curves.AllocateUnfilled(static_cast<int>(curves), static_cast<int>(capacity));
    } else {
      run.curves.Allocate(static_cast<int>(curves), static_cast<int>(capacity));
    }
    // Curve c starts out as its own source curve.
    for (int c = 0; c < run.curves.CurveCount; ++c) run.curves.SourceCurve[c] = c;
    run.info.assign(static_cast<std::size_t>(curves), TCurveInfo{});
  } catch (const std::bad_alloc&) {
    // Clearing both the curves and the info leaves no half-allocated run behind.
    run.curves.Release();
    run.info.clear();
    return refuse();
  }
  return true;
}

// A name that makes an analyte of its own ("0" and "d" mark buffer and
// solvent cells, no analyte).
bool IsAnalyteName(const std::string& name) { return !name.empty() && name != "0" && name != "d"; }

bool AnyAnalyteName(const std::vector<EnteredSample>& entries) {
  return std::any_of(entries.begin(), entries.end(), [](const EnteredSample& s) { return IsAnalyteName(s.name); });
}

bool AnySample(const std::vector<EnteredSample>& entries) {
  return std::any_of(entries.begin(), entries.end(),
                     [](const EnteredSample& s) { return !s.name.empty() || !s.concentration.empty(); });
}

}  // namespace

bool AllocateRawRun(RawRun& run, long long curves, long long capacity, long long pointsHeld,
                    ReadMessage& message) {
  return AllocateRawCurves(run, curves, capacity, pointsHeld, message, false);
}

bool AllocateRawRunUnfilled(RawRun& run, long long curves, long long capacity, long long pointsHeld,
                            ReadMessage& message) {
  return AllocateRawCurves(run, curves, capacity, pointsHeld, message, true);
}

bool RawRun::NamesSamples() const {
  // Concentration columns of zeros are the columns' default, not a choice.
  const bool concentrations =
      carriesConcentrations &&
      std::any_of(info.begin(), info.end(), [](const TCurveInfo& i) { return i.Concentration != 0; });
  // A single entry with only a concentration, such as "18uM" and no name, is already enough to
  // count as naming samples.
  return concentrations || AnySample(samples) || AnySample(sampleEntries) || rowAnalyteLayout.has_value() ||
         (injectionList && !injectionList->samples.empty());
}

bool RawRun::NamesAnalytes() const {
  auto anyName = [](const std::vector<std::string>& names) {
    return std::any_of(names.begin(), names.end(), [](const std::string& n) { return !n.empty(); });
  };
  // The row layout and the injection list count any non-empty name as an analyte, "0" and "d"
  // included, unlike the sample entries.
  return AnyAnalyteName(samples) || AnyAnalyteName(sampleEntries) ||
         (rowAnalyteLayout && anyName(rowAnalyteLayout->analyteNames)) ||
         (injectionList && anyName(injectionList->analyteNames));
}

}  // namespace kelvaris
