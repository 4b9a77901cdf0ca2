/*
 * Builds the result stage from earlier stages, in a fixed order. Collect picks the kinetic, bound
 * and affinity curves that pass the flow cell, analyte and hidden-injection filters, grouped by
 * kind. Run then sizes the result stage to the pick count and the largest source capacity. Fill
 * copies each pick into result curve c, subtracting a model for residuals and correcting
 * sensorgrams for bulk and %Rmax. MakeGraphs comes last because it reads the point counts Fill
 * leaves; it groups the curves into graphs keyed by kind, analyte and flow cell.
 */
#include "analysis/result_stage.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

#include "analysis/affinity_entries.h"
#include "analysis/kinetic_estimate.h"
#include "model/curve_kinetics.h"
#include "model/experiment.h"

namespace kelvaris {

namespace {

// Only converts for indexing; callers check every range first.
std::size_t At(int i) { return static_cast<std::size_t>(i); }

// One stage 12 curve still to be filled: where it comes from and its cell.
struct Pick {
  // The stage the curve is read from.
  int stage = 0;
  // The curve's index within that stage, not its raw index.
  int curve = 0;
  // One of the rk kinds; its order decides the graph order.
  int kind = 0;
  int flowCell = 0;
  int analyte = 0;
};

// Used once per call: picks_ from Collect is read by Fill and MakeGraphs with the same index c, so
// result curve c is always picks_[c].
class ResultBuilder {
 public:
  ResultBuilder(TExperiment& e, const ResultSettings& s) : e_(e), s_(s) {
    ligands_ = static_cast<int>(e.Ligands.size());
  }

  ResultPageData Run() {
    ResultPageData out;
    Collect(out);
    const int total = static_cast<int>(picks_.size());
    if (total == 0) {
      e_.FreeStages(stResult);
      return out;
    }
    // At least 1, and the largest capacity among the source stages, so that every pick fits.
    int capacity = 1;
    for (const Pick& p : picks_) capacity = std::max(capacity, e_.Stage(p.stage).Capacity);
    TCurveSet& set = e_.Stage(stResult);
    // An existing result stage is reused when its curve count matches and its capacity is enough;
    // otherwise it is rebuilt, and a failed allocation returns empty page data.
    if (set.CurveCount != total || set.Capacity < capacity) {
      e_.FreeStages(stResult);
      if (!e_.AllocateStage(stResult, total, capacity)) return ResultPageData{};
    }
    std::vector<double> scratch(At(capacity));
    for (int c = 0; c < total; ++c) Fill(set, c, picks_[At(c)], scratch);
    MakeGraphs(set, out);
    return out;
  }

 private:
  // A raw curve must have a CurveInfo entry, at least one point, no hidden injection flag (checked
  // only if it lies in the raw stage) and a flow cell below the ligand count. A filter of 0 or
  // less passes everything.
  bool Passes(int raw, int points) const {
    if (raw < 0 || raw >= static_cast<int>(e_.CurveInfo.size()) || points < 1) return false;
    const TCurveInfo& info = e_.CurveInfo[At(raw)];
    const TCurveSet& rawSet = e_.Stage(stRaw);
    if (raw < rawSet.CurveCount && (rawSet.CurveFlags[At(raw)] & cfHiddenInjection)) return false;
    return info.FlowCell >= 0 && info.FlowCell < ligands_ &&
           (s_.FlowCellFilter <= 0 || s_.FlowCellFilter == info.FlowCell) &&
           (s_.AnalyteFilter <= 0 || s_.AnalyteFilter == info.Analyte);
  }

  // Flow cell 0 never counts as fitted; the affinity stage must also exist.
  bool FitOn(int flowCell) const {
    return flowCell >= 1 && flowCell < ligands_ && e_.Ligands[At(flowCell)].FitOn && e_.StageExists(stAffinity);
  }

  TCurveKinetics* RecordOf(int raw) {
    auto& records = e_.KineticRecords();
    return raw >= 0 && raw < static_cast<int>(records.size()) ? &records[At(raw)] : nullptr;
  }

  // Appends only when the curve passes; callers tell whether it did by checking that the last
  // pick's curve is c.
  void Add(std::vector<Pick>& list, int stage, int c, int kind) {
    const TCurveSet& set = e_.Stage(stage);
    const int raw = set.SourceCurve[At(c)];
    if (!Passes(raw, set.PointCount[At(c)])) return;
    const TCurveInfo& info = e_.CurveInfo[At(raw)];
    list.push_back(Pick{stage, c, kind, info.FlowCell, info.Analyte});
  }

  void Collect(ResultPageData& out) {
    const bool boundOn = e_.Switches.Bound && e_.StageExists(stBound);
    int sensorSource = -1;
    if (s_.Show[rsTime]) {
      sensorSource = e_.StageExists(stKinetics) ? stKinetics : e_.FindSourceStage(stBound);
      if (!e_.StageExists(sensorSource)) sensorSource = -1;
    }
    out.SensorgramSource = sensorSource;
    std::vector<Pick> sensor, sensorRes, bound, boundRes, trend;
    if (sensorSource >= 0) {
      const TCurveSet& set = e_.Stage(sensorSource);
      for (int c = 0; c < set.CurveCount; ++c) {
        Add(sensor, sensorSource, c, rkSensorgram);
        // A residual follows only a sensorgram just added from the kinetic stage whose record has
        // a model.
        if (!s_.Show[rsResidual] || sensorSource != stKinetics || sensor.empty() || sensor.back().curve != c) continue;
        const TCurveKinetics* r = RecordOf(set.SourceCurve[At(c)]);
        if (r && r->model != 0) sensorRes.push_back(Pick{stKinetics, c, rkSensorgramResidual, sensor.back().flowCell,
                                                         sensor.back().analyte});
      }
    }
    if (s_.Show[rsConc] && boundOn) {
      const TCurveSet& bset = e_.Stage(stBound);
      for (int c = 0; c < bset.CurveCount; ++c) {
        const int raw = bset.SourceCurve[At(c)];
        const int fc = raw >= 0 && raw < static_cast<int>(e_.CurveInfo.size()) ? e_.CurveInfo[At(raw)].FlowCell : 0;
        // Affinity curves are taken to share the bound stage's indices; only then is curve c read
        // from the affinity stage.
        const bool fitted = FitOn(fc) && c < e_.Stage(stAffinity).CurveCount;
        Add(bound, fitted ? stAffinity : stBound, c, rkBound);
        if (!fitted || !s_.Show[rsResidual] || bound.empty() || bound.back().curve != c) continue;
        // A bound residual needs the Kd1 parameter switched on.
        if (e_.Stage(stAffinity).FlagsOf(c)[apKd1] & apbOn)
          boundRes.push_back(Pick{stAffinity, c, rkBoundResidual, bound.back().flowCell, bound.back().analyte});
      }
    }
    if (s_.Show[rsTrend] && boundOn) {
      const TCurveSet& bset = e_.Stage(stBound);
      for (int c = 0; c < bset.CurveCount; ++c) Add(trend, stBound, c, rkTrend);
    }
    // The kinds are kept in this order. SensorgramEnd and BoundResidualEnd record the pick count
    // before the bound and trend groups start.
    for (auto* list : {&sensor, &sensorRes, &bound, &boundRes, &trend}) {
      if (list == &bound) out.SensorgramEnd = static_cast<int>(picks_.size());
      if (list == &trend) out.BoundResidualEnd = static_cast<int>(picks_.size());
      picks_.insert(picks_.end(), list->begin(), list->end());
    }
    for (const Pick& p : picks_) out.CurveKind.push_back(p.kind);
  }

  void Fill(TCurveSet& set, int c, const Pick& p, std::vector<double>& scratch) {
    const TCurveSet& src = e_.Stage(p.stage);
    const int raw = src.SourceCurve[At(p.curve)];
    set.SourceCurve[At(c)] = raw;
    set.CurveFlags[At(c)] = src.CurveFlags[At(p.curve)];
    set.PointCount[At(c)] = 0;
    const double* t = src.TimeOf(p.curve);
    const double* y = src.ResponseOf(p.curve);
    const TPointFlags* fl = src.FlagsOf(p.curve);
    const std::int32_t* idx = src.IndexOf(p.curve);
    const int n = std::min(src.PointCount[At(p.curve)], src.Capacity);
    // Bound records are copied point for point, up to the result capacity. The residual then takes
    // the fitted isotherm off its arBound value, but only when all kAffinitySlots values are
    // there.
    if (p.kind == rkBound || p.kind == rkTrend || p.kind == rkBoundResidual) {
      // A bound record's nine values are copied as they stand.
      for (int k = 0; k < n && k < set.Capacity; ++k) set.Append(c, t[k], y[k], fl[k], idx[k]);
      if (p.kind == rkBoundResidual && set.PointCount[At(c)] >= kAffinitySlots)
        set.ResponseOf(c)[arBound] -= IsothermAt(src, p.curve);
      return;
    }
    const TCurveSet& rawSet = e_.Stage(stRaw);
    const bool rawKnown = raw >= 0 && raw < rawSet.CurveCount;
    // A point's label bits come from its raw point through idx. An index outside the raw curve
    // gives no labels.
    const auto labels = [&](int k) -> TPointFlags {
      const std::int32_t i = idx[k];
      if (!rawKnown || i < 0 || i >= rawSet.PointCount[At(raw)]) return 0;
      return rawSet.FlagsOf(raw)[i] & pfLabelMask;
    };
    TCurveKinetics* record = p.stage == stKinetics ? RecordOf(raw) : nullptr;
    const bool model = record && record->model != 0;
    // Modelled sensorgrams start at their injection; the residuals and the
    // flow cell's curves without a model of their own (its blanks) keep the
    // same time base, so that a graph's curves line up.
    const double shift = model ? record->slot[ksStart].value : FlowCellInjectionBegin(p);
    // The model is evaluated into scratch; a failure leaves the curve with no points. For model 1,
    // only points at or after the effective stop time are kept.
    if (p.kind == rkSensorgramResidual) {
      if (!model || EvaluateModel(*record, t, scratch.data(), n) != 0) return;
      const double te = EffectiveSlotValue(e_.KineticRecords(), raw, ksStop);
      for (int k = 0; k < n; ++k) {
        if (!StageKeepsPoint(stResult, fl[k]) || (record->model == 1 && t[k] < te)) continue;
        set.Append(c, t[k] - shift, y[k] - scratch[At(k)], (fl[k] & ~pfLabelMask) | labels(k), idx[k]);
      }
      return;
    }
    // Example: Rmax 200 with PercentRmax gives factor 0.5. A point of 150 inside the injection,
    // with bulk 10, becomes (150 − 10)·0.5 = 70. Outside the injection it becomes 75.
    double factor = 1, tb = 0, te = 0, bulk = 0;
    if (model) {
      const double rmax = BindingCapacity(*record);
      if (s_.PercentRmax && rmax > 0) factor = 100 / rmax;
      tb = record->slot[ksStart].value;
      te = record->slot[ksStop].value;
      bulk = record->slot[ksJump].value;
    }
    for (int k = 0; k < n; ++k) {
      if (!StageKeepsPoint(stResult, fl[k])) continue;
      double response = y[k] * factor;
      if (model && t[k] >= tb && t[k] <= te) response = (y[k] - bulk) * factor;
      set.Append(c, t[k] - shift, response, (fl[k] & ~pfLabelMask) | labels(k), idx[k]);
    }
  }

  // The injection begin of a flow cell with a kinetic model, for its curves
  // that have none; 0 elsewhere.
  double FlowCellInjectionBegin(const Pick& p) const {
    // Only kinetic-stage picks on a flow cell from 1 up to the ligand count qualify.
    if (p.stage != stKinetics || p.flowCell < 1 || p.flowCell >= ligands_) return 0;
    const TLigand& ligand = e_.Ligands[At(p.flowCell)];
    return ligand.Model != 0 ? ligand.InjectionBegin : 0;
  }

  // The fitted isotherm at an affinity entry's concentration.
  static double IsothermAt(const TCurveSet& src, int c) {
    const double* t = src.TimeOf(c);
    const double* y = src.ResponseOf(c);
    const double conc = t[atConcentration];
    const double kd1 = t[atKd1];
    // A negative concentration or a zero denominator gives 0. Example: Rmax1 100, concentration
    // 10, Kd1 10 gives 50; a second site adds its own term when it is on. A non-finite sum gives
    // 0.
    if (conc < 0 || kd1 + conc == 0) return 0;
    double value = y[arRmax1] * conc / (conc + kd1);
    if ((src.FlagsOf(c)[apTwoSites] & apbOn) && conc + t[atKd2] != 0) value += y[arRmax2] * conc / (conc + t[atKd2]);
    return std::isfinite(value) ? value : 0;
  }

  // Without rsLigand or rsAnalyte, that part of the key is 0, so the curves merge into fewer
  // graphs. Only keys of curves with points make graphs, and they come in the map's sorted order.
  void MakeGraphs(TCurveSet& set, ResultPageData& out) {
    // (kind, analyte, flow cell): the page lists its graphs kind by kind,
    // and within a kind analytes outer and flow cells inner, so that rows of
    // the matrix hold the flow cells side by side.
    std::map<std::tuple<int, int, int>, int> index;
    const int total = set.CurveCount;
    std::vector<std::tuple<int, int, int>> keyOf(At(total));
    for (int c = 0; c < total; ++c) {
      const Pick& p = picks_[At(c)];
      const int f = s_.Show[rsLigand] ? p.flowCell : 0;
      const int a = s_.Show[rsAnalyte] ? std::max(p.analyte, 0) : 0;
      keyOf[At(c)] = {p.kind, a, f};
      if (set.PointCount[At(c)] > 0) index.emplace(keyOf[At(c)], 0);
    }
    for (auto& [key, position] : index) {
      position = static_cast<int>(out.Graphs.size());
      ResultGraph g;
      g.Kind = std::get<0>(key);
      g.Analyte = std::get<1>(key);
      g.FlowCell = std::get<2>(key);
      g.Cell = g.FlowCell + g.Analyte * ligands_;
      g.Flags.resize(At(total));
      // Every graph starts with every curve hidden; the curve is shown again below only in its own
      // graph.
      for (int c = 0; c < total; ++c) g.Flags[At(c)] = (set.CurveFlags[At(c)] | cfHiddenInGraph) & ~TCurveFlags{0x2100};
      out.Graphs.push_back(std::move(g));
    }
    for (int c = 0; c < total; ++c) {
      // Kinds at or above rkBound (bound, bound residual, trend) get flag 0x20000 set in every
      // graph and in the set; the sensorgram kinds have it cleared.
      const bool boundKind = picks_[At(c)].kind >= rkBound;
      for (ResultGraph& g : out.Graphs) {
        TCurveFlags& f = g.Flags[At(c)];
        f = boundKind ? (f | 0x20000u) : (f & ~0x20000u);
      }
      set.CurveFlags[At(c)] = boundKind ? (set.CurveFlags[At(c)] | 0x20000u) : (set.CurveFlags[At(c)] & ~0x20000u);
      const auto found = index.find(keyOf[At(c)]);
      // Curves without points have no graph and stay hidden everywhere.
      if (found == index.end()) continue;
      ResultGraph& g = out.Graphs[At(found->second)];
      g.Flags[At(c)] &= ~cfHiddenInGraph;
      ++g.Curves;
    }
  }

  TExperiment& e_;
  const ResultSettings& s_;
  int ligands_ = 0;
  std::vector<Pick> picks_;
};

}  // namespace

// Names follow the kind order; an out-of-range kind gives an empty string.
const char* ResultKindName(int kind) {
  static const char* const names[] = {"sensorgram", "sensorgram residual", "bound", "bound residual", "trend"};
  return kind >= 0 && kind < kResultKinds ? names[kind] : "";
}

ResultPageData RunResultStage(TExperiment& e, const ResultSettings& s) { return ResultBuilder(e, s).Run(); }

// Tries every column count k, with rows = ceil(n/k), and keeps the one whose cell width over
// height is nearest 2; ties keep the smaller k. Example: n 4 in 800×400 gives k 1 at 800/100 = 8
// and k 2 at 400/200 = 2, so {2, 2} wins. When no k leaves a positive row height, the result is
// one column of n rows, and n < 1 gives {1, 1}.
ResultGridShape ResultLayout(int n, int width, int height) {
  ResultGridShape best{1, std::max(n, 1)};
  if (n < 1) return best;
  double bestDistance = -1;
  for (int k = 1; k <= n; ++k) {
    const int rows = (n + k - 1) / k;
    const int h = height / rows;
    if (h <= 0) continue;
    const double distance = std::fabs(static_cast<double>(width / k) / h - 2.0);
    if (bestDistance < 0 || distance < bestDistance) {
      bestDistance = distance;
      best = {k, rows};
    }
  }
  return best;
}

}  // namespace kelvaris
