/*
 * Builds the Kinetics stage from the bound-response source stage and prepares the kinetic records
 * of its curves. RunKineticStage sets default injection ends, writes concentrations and checks
 * whether any flow cell has a model. It then reuses or reallocates stage 11, copies the curves
 * grouped by flow cell and analyte, and sets up models, leader links, injection times and fit
 * flags. Any exception turns kinetics off for every flow cell. ApplyCommonTimes and KineticLeader
 * redo the time and leader work for a stage that already exists.
 */
#include "analysis/kinetic_stage.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "model/experiment.h"

namespace kelvaris {

namespace {

std::size_t Index(int i) { return static_cast<std::size_t>(i); }

// The flow cells' default injection end, unless the user typed one for
// some flow cell.
void DefaultInjectionEnds(TExperiment& e, int src, const KineticStageSettings& s) {
  // One flow cell with typed times keeps every flow cell's injection end as it is.
  for (const TLigand& l : e.Ligands)
    if (l.TimesSet) return;
  const auto [tmin, tmax] = e.TimeRange(src);
  // Without a user value the end lies a quarter into the source's time range: times 0 to 400 give
  // 100.
  const double end = s.UserInjectionEnd ? s.InjectionEnd : tmin + (tmax - tmin) / 4;
  for (TLigand& l : e.Ligands) l.InjectionEnd = end;
}

// Copies the source's curves in the order flow cell, analyte, source order:
// the points the stage keeps, label bits cleared; curves left without a
// point are left out. Returns the number of curves copied.
int CopyCurves(TExperiment& e, int src, int analytes) {
  const TCurveSet& from = e.Stage(src);
  TCurveSet& to = e.Stage(stKinetics);
  int cells = 0;
  // The highest flow cell number among the source curves; cells are visited from 0 up to it.
  for (int c = 0; c < from.CurveCount; ++c) cells = std::max(cells, e.InfoOf(src, c).FlowCell);
  int o = 0;
  // A curve whose analyte lies outside 1 to analytes, or whose flow cell is negative, is never
  // copied.
  for (int cell = 0; cell <= cells; ++cell)
    for (int analyte = 1; analyte <= analytes; ++analyte)
      for (int c = 0; c < from.CurveCount; ++c) {
        const TCurveInfo& info = e.InfoOf(src, c);
        if (info.FlowCell != cell || info.Analyte != analyte) continue;
        // Cleared before appending, because slot o may still hold points from an earlier curve
        // that kept none.
        to.PointCount[Index(o)] = 0;
        const double* t = from.TimeOf(c);
        const double* r = from.ResponseOf(c);
        const TPointFlags* f = from.FlagsOf(c);
        const std::int32_t* k = from.IndexOf(c);
        for (int i = 0; i < from.PointCount[Index(c)]; ++i)
          if (StageKeepsPoint(stKinetics, f[i])) to.Append(o, t[i], r[i], f[i] & ~pfLabelMask, k[i]);
        // Without advancing o, the next curve overwrites this empty slot.
        if (to.PointCount[Index(o)] == 0) continue;
        to.SourceCurve[Index(o)] = from.SourceCurve[Index(c)];
        to.CurveFlags[Index(o)] = CopiedCurveFlags(from.CurveFlags[Index(c)]);
        ++o;
      }
  return o;
}

// Default fit flags per model, for slots the user has not fixed or freed.
void DefaultFitFlags(TCurveKinetics& r) {
  // A flag the user set stays as it is; only the others take the model's default.
  auto set = [&](int slot, bool floating) {
    if (!r.slot[slot].fitSetByUser) r.slot[slot].fit = floating ? 1 : 0;
  };
  switch (r.model) {
    // Model 1 fits only kd and the starting response A0, and marks A0 for estimation.
    case 1:
      set(ksKm, false), set(ksKa, false), set(ksKd, true), set(ksRmax, false);
      set(ksA0, true), set(ksStart, false), set(ksJump, false);
      r.slot[ksA0].estimate = 1;
      break;
    case 2:
    case 3:
      set(ksKm, r.model == 3), set(ksKa, true), set(ksKd, true), set(ksRmax, true);
      set(ksA0, false);
      r.slot[ksA0].estimate = 0;
      break;
    case kmHeterogeneous:
    case kmBivalent:
    case kmTwoState:
    case kmDrift:
      // Every parameter the model reads floats.
      for (int slot = ksKm; slot < kKineticSlots; ++slot)
        if (slot != ksStart && slot != ksStop && slot != ksJump) set(slot, ModelUsesSlot(r.model, slot));
      r.slot[ksA0].estimate = 0;
      break;
    default: break;
  }
}

// The flow cell's common times, or the curve's own ones.
void CommonTimes(TCurveKinetics& r, const TLigand& ligand, int raw, int timesLeader) {
  // A common time takes the flow cell's value and fit flag and links to the leader; an own time
  // keeps its value and links to nothing but itself.
  auto times = [&](int slot, bool common, double value, unsigned char fit) {
    KineticParameter& p = r.slot[slot];
    if (common) {
      p.value = value;
      p.fit = fit;
      p.linked = 1;
      p.linkTarget = timesLeader;
    } else {
      p.linked = 0;
      p.linkTarget = raw;
    }
  };
  times(ksStart, ligand.BeginCommon, ligand.InjectionBegin, ligand.FitBegin);
  times(ksStop, ligand.EndCommon, ligand.InjectionEnd, ligand.FitEnd);
}

void SetUpRecords(TExperiment& e, const KineticStageSettings& s) {
  const TCurveSet& set = e.Stage(stKinetics);
  std::vector<TCurveKinetics>& records = e.KineticRecords();
  // The leader of each stage curve's flow cell and analyte, in stage order.
  std::vector<int> leaders(Index(set.CurveCount), -1);
  for (int c = 0; c < set.CurveCount; ++c) {
    const int raw = set.SourceCurve[Index(c)];
    const TCurveInfo& info = e.CurveInfo[Index(raw)];
    TCurveKinetics& r = records[Index(raw)];
    const TLigand* ligand =
        info.FlowCell >= 0 && info.FlowCell < static_cast<int>(e.Ligands.size()) ? &e.Ligands[Index(info.FlowCell)]
                                                                                 : nullptr;
    // A curve takes its flow cell's model when its concentration is positive, or when
    // zero-concentration curves are shown; without a flow cell it gets 0.
    r.model = ligand && (s.ShowZeroConc || info.Concentration > 0) ? ligand->Model : 0;
    int leader = -1;
    // The first earlier stage curve of the same flow cell and analyte that has a model; earlier
    // records already got their model in this loop.
    for (int p = 0; p < c && leader < 0; ++p) {
      const TCurveInfo& other = e.InfoOf(stKinetics, p);
      const int otherRaw = set.SourceCurve[Index(p)];
      if (other.FlowCell == info.FlowCell && other.Analyte == info.Analyte && records[Index(otherRaw)].model != 0)
        leader = otherRaw;
    }
    if (r.model != 0) {
      // The analyte's curves share the rates, the amplitudes and the drift.
      for (int slot : {ksKm, ksKa, ksKd, ksRmax, ksKa2, ksKd2, ksRmax2, ksDrift}) {
        KineticParameter& p = r.slot[slot];
        // Links the user set are kept, and second-model slots the model does not read are left
        // alone.
        if (p.linkSet || (slot >= ksKa2 && !ModelUsesSlot(r.model, slot))) continue;
        // The leader itself finds no earlier curve, so it stays unlinked and targets itself.
        p.linked = leader >= 0 ? 1 : 0;
        p.linkTarget = leader >= 0 ? leader : raw;
      }
    }
    // A curve without a flow cell gets neither times nor default fit flags.
    if (!ligand) continue;
    CommonTimes(r, *ligand, raw, leader >= 0 ? leader : raw);
    DefaultFitFlags(r);
  }
}

}  // namespace

KineticStageResult RunKineticStage(TExperiment& e, const KineticStageSettings& s) {
  KineticStageResult result;
  try {
    const int src = e.FindSourceStage(stBound);
    DefaultInjectionEnds(e, src, s);
    std::vector<TCurveKinetics>& records = e.KineticRecords();
    // Each record's concentration slot takes its raw curve's concentration.
    for (std::size_t c = 0; c < records.size(); ++c) records[c].slot[ksConc].value = e.CurveInfo[c].Concentration;
    bool anyModel = false;
    for (TLigand& l : e.Ligands) {
      // Every flow cell's fit is marked as not done before the stage is rebuilt.
      l.FitDone = 0;
      anyModel |= l.Model != 0;
    }
    e.Switches.Kinetics = anyModel;
    if (!anyModel || !e.StageExists(src)) {
      if (e.StageExists(stKinetics)) e.FreeStages(stKinetics);
      return result;
    }
    const TCurveSet& from = e.Stage(src);
    const TCurveSet& to = e.Stage(stKinetics);
    // The stage is reused only when it exists, has the source's capacity and has slots for every
    // source curve.
    if (!(to.Exists() && to.Capacity == from.Capacity && static_cast<int>(to.PointCount.size()) >= from.CurveCount)) {
      if (to.Exists()) e.FreeStages(stKinetics);
      // A failed allocation is thrown, so the catch below turns kinetics off.
      if (!e.AllocateStage(stKinetics, from.CurveCount, from.Capacity)) throw std::bad_alloc();
    }
    const int copied = CopyCurves(e, src, s.AnalyteCount);
    // When no curve keeps a point, the stage is freed, but the result does not count as failed.
    if (copied == 0) {
      e.FreeStages(stKinetics);
      return result;
    }
    // SetUpRecords reads CurveCount, so it must hold the copied count first.
    e.Stage(stKinetics).CurveCount = copied;
    SetUpRecords(e, s);
  } catch (const std::exception&) {
    // Every model is set to 0, matching what the Failed flag promises the caller.
    for (TLigand& l : e.Ligands) l.Model = 0;
    e.Switches.Kinetics = false;
    if (e.StageExists(stKinetics)) e.FreeStages(stKinetics);
    result.Failed = true;
  }
  return result;
}

void ApplyCommonTimes(TExperiment& e, int flowCell) {
  if (!e.StageExists(stKinetics) || flowCell < 0 || flowCell >= static_cast<int>(e.Ligands.size())) return;
  const TCurveSet& set = e.Stage(stKinetics);
  std::vector<TCurveKinetics>& records = e.KineticRecords();
  for (int c = 0; c < set.CurveCount; ++c) {
    const int raw = set.SourceCurve[Index(c)];
    if (e.CurveInfo[Index(raw)].FlowCell != flowCell) continue;
    // The leader is looked up afresh, since this runs without SetUpRecords.
    CommonTimes(records[Index(raw)], e.Ligands[Index(flowCell)], raw, KineticLeader(e, raw));
  }
}

int KineticLeader(const TExperiment& e, int raw) {
  if (!e.StageExists(stKinetics) || raw < 0 || raw >= static_cast<int>(e.CurveInfo.size())) return raw;
  const TCurveSet& set = e.Stage(stKinetics);
  const TCurveInfo& info = e.CurveInfo[Index(raw)];
  // The first curve in stage order with a model is the same leader SetUpRecords chose, because no
  // earlier curve of the group has one.
  for (int c = 0; c < set.CurveCount; ++c) {
    const int other = set.SourceCurve[Index(c)];
    const TCurveInfo& o = e.CurveInfo[Index(other)];
    if (o.FlowCell == info.FlowCell && o.Analyte == info.Analyte && Index(other) < e.Kinetics.size() &&
        e.Kinetics[Index(other)].model != 0)
      return other;
  }
  return raw;
}

}  // namespace kelvaris
