/*
 * Manages the stages of one experiment: allocation that rolls back on std::bad_alloc, freeing a
 * range of stages, installing a loaded raw stage, finding the stage a computation or graph takes
 * from, ligand naming and time ranges. Each allocation and freeing step is reported to the
 * optional listener. CurveInfo and Kinetics live and die with stage stRaw, whose SourceCurve maps
 * every curve to itself so that InfoOf reaches a description.
 */
#include "model/experiment.h"

#include <algorithm>
#include <new>

namespace kelvaris {

const char* StageName(int stage) {
  static const char* const names[kStageCount] = {
      "Data", "Data", "Zeroed", "Cropped", "Aligned", "Referenced", "DMSO",
      "Blanked", "Scaled", "", "", "Kinetics", "Result", ""};
  // An index outside 0..kStageCount-1 gives "", as do the entries without a name.
  return stage >= 0 && stage < kStageCount ? names[stage] : "";
}

bool TExperiment::AllocateStage(int stage, int curves, int capacity) {
  // A bad stage number is refused without telling the listener.
  if (stage < 0 || stage >= kStageCount) return false;
  auto refuse = [&] {
    if (listener_) listener_->AllocationRefused();
    return false;
  };
  if (curves < 1 || capacity < 1) return refuse();
  TCurveSet& set = Stages[stage];
  if (listener_) listener_->StageAllocating(stage);
  try {
    // Only the Kinetics stage gets a Model array.
    set.Allocate(curves, capacity, stage == stKinetics);
    if (stage == stRaw) {
      CurveInfo.assign(curves, TCurveInfo{});
      Kinetics.assign(static_cast<std::size_t>(curves), TCurveKinetics{});
      for (int c = 0; c < curves; ++c) set.SourceCurve[c] = c;
    }
  } catch (const std::bad_alloc&) {
    // A partly sized stage is released so that it does not exist half-allocated; for stRaw the
    // descriptions go too.
    set.Release();
    if (stage == stRaw) {
      std::vector<TCurveInfo>().swap(CurveInfo);
      std::vector<TCurveKinetics>().swap(Kinetics);
    }
    return refuse();
  }
  if (stage == stRaw && listener_) listener_->RawStageAllocated();
  return true;
}

void TExperiment::FreeStages(int from) {
  // A negative from frees everything and counts as stRaw, so RawStageFreed is also sent.
  from = std::clamp(from, 0, kStageCount - 1);
  if (listener_) listener_->StagesFreeing(from);
  for (int s = from; s < kStageCount; ++s) Stages[s].Release();
  if (from == stRaw) {
    std::vector<TCurveInfo>().swap(CurveInfo);
    std::vector<TCurveKinetics>().swap(Kinetics);
    if (listener_) listener_->RawStageFreed();
  }
}

void TExperiment::InstallRawStage(TCurveSet&& raw, std::vector<TCurveInfo>&& info) {
  // Every stage is freed, since all the others were computed from the raw stage being replaced.
  FreeStages(stRaw);
  Stages[stRaw] = std::move(raw);
  CurveInfo = std::move(info);
  TCurveSet& set = Stages[stRaw];
  // Surplus descriptions are dropped and missing ones default-constructed; Kinetics stays empty
  // until KineticRecords sizes it.
  CurveInfo.resize(set.CurveCount);
  for (int c = 0; c < set.CurveCount; ++c) set.SourceCurve[c] = c;
  if (listener_ && set.Exists()) listener_->RawStageAllocated();
}

int TExperiment::FindSourceStage(int s) const {
  // Searches down from s - 1 and stops above 0: for s = 5 with stages 0 and 2 present it tries 4,
  // 3, 2 and returns 2.
  for (int k = std::min(s, kStageCount) - 1; k > 0; --k)
    if (StageExists(k)) return k;
  return 0;
}

int TExperiment::FindDisplaySource(int s) const {
  for (int k = std::min(s, kStageCount) - 1; k > 0; --k)
    if (k != stData && k != stScale && StageExists(k)) return k;
  return 0;
}

std::string TExperiment::DefaultLigandName(int index) const {
  const char* word = InstrumentKind == Instrument::Genoptics ? "Ligand" : "Flowcell";
  // Index 0 gives the bare word, index 2 gives "Flowcell 2" or "Ligand 2".
  return index == 0 ? std::string(word) : std::string(word) + " " + std::to_string(index);
}

void TExperiment::ExtendLigands(int n) {
  // Grows to n + 1 entries (0..n) and never shrinks.
  while (static_cast<int>(Ligands.size()) < n + 1) {
    TLigand l;
    l.Name = DefaultLigandName(static_cast<int>(Ligands.size()));
    Ligands.push_back(std::move(l));
  }
}

std::pair<double, double> TExperiment::TimeRange(int stage) const {
  if (!StageExists(stage)) return {0, 0};
  const TCurveSet& set = Stages[stage];
  bool any = false;
  double lo = 0, hi = 0;
  for (int c = 0; c < set.CurveCount; ++c) {
    const int n = set.PointCount[c];
    if (n < 1) continue;
    // Only each curve's first and last points are read, not every time.
    const double first = set.TimeOf(c)[0];
    const double last = set.TimeOf(c)[n - 1];
    // The first curve with points seeds lo and hi, so the initial 0 takes part in no comparison.
    if (!any) {
      lo = first;
      hi = last;
      any = true;
    } else {
      lo = std::min(lo, first);
      hi = std::max(hi, last);
    }
  }
  return {lo, hi};
}

}  // namespace kelvaris
