#include "analysis/kinetic_estimate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "model/experiment.h"
#include "model/numbers.h"

namespace kelvaris {

namespace {

std::size_t Index(int i) { return static_cast<std::size_t>(i); }

// The slots an estimate gives a starting value.
constexpr int kEstimatedSlots[] = {ksKm, ksKa, ksKd, ksRmax, ksA0, ksKa2, ksKd2, ksRmax2, ksDrift};

struct StageCurve {
  int raw;
  const double* t;
  const double* r;
  int n;
};

std::vector<StageCurve> StageCurves(const TExperiment& e) {
  std::vector<StageCurve> out;
  const TCurveSet& set = e.Stage(stKinetics);
  for (int c = 0; c < set.CurveCount; ++c)
    out.push_back({set.SourceCurve[Index(c)], set.TimeOf(c), set.ResponseOf(c), set.PointCount[Index(c)]});
  return out;
}

// kd and the amplitude of the dissociation: ln(response) against t - te by
// least squares over the points after te with a positive response.
void DissociationFit(const StageCurve& c, double te, double& kd, double& amplitude) {
  long double su = 0, sy = 0, suu = 0, suy = 0;
  int m = 0;
  double largest = c.n > 0 ? c.r[0] : 0;
  for (int i = 0; i < c.n; ++i) {
    largest = std::max(largest, c.r[i]);
    if (!(c.t[i] > te && c.r[i] > 0)) continue;
    const long double u = c.t[i] - te, y = std::log(c.r[i]);
    su += u, sy += y, suu += u * u, suy += u * y;
    ++m;
  }
  const long double det = m * suu - su * su;
  if (m < 2 || det == 0) {
    kd = 0;
    amplitude = largest;
    return;
  }
  const long double slope = (m * suy - su * sy) / det;
  const long double intercept = std::clamp<long double>((sy - slope * su) / m, -100, 100);
  kd = static_cast<double>(-slope);
  amplitude = static_cast<double>(std::exp(intercept));
}

// The mean of the last (at most 20) responses up to te that lie after tb and
// less than 20 s before te; false without any.
bool PlateauMean(const StageCurve& c, double tb, double te, double& mean) {
  int last = c.n - 1;
  while (last >= 0 && !(c.t[last] <= te)) --last;
  long double sum = 0;
  int m = 0;
  for (int i = last; i >= 0 && m < 20; --i) {
    if (!(c.t[i] > tb && c.t[i] > te - 20)) break;
    sum += c.r[i];
    ++m;
  }
  if (m == 0) return false;
  mean = static_cast<double>(sum / m);
  return true;
}

// Curve `other` follows curve `raw`'s slot (or is it).
bool Follows(std::span<const TCurveKinetics> records, int other, int raw, int slot) {
  if (other == raw) return true;
  const KineticParameter& p = records[Index(other)].slot[slot];
  return p.linked && p.linkTarget == raw;
}

}  // namespace

double EffectiveSlotValue(std::span<const TCurveKinetics> records, int raw, int slot) {
  const KineticParameter& p = records[Index(raw)].slot[slot];
  if (p.linked && p.linkTarget >= 0 && Index(p.linkTarget) < records.size())
    return records[Index(p.linkTarget)].slot[slot].value;
  return p.value;
}

namespace {

// What each estimate reads: the flow cell's curves and their records.
struct EstimateScope {
  TExperiment& e;
  std::vector<TCurveKinetics>& records;
  const std::vector<StageCurve>& curves;
  int flowCell;

  TCurveKinetics& Rec(int raw) const { return records[Index(raw)]; }
  // Marks left on another flow cell's curves wait for that flow cell's own
  // Estimate: its values must not change under this one.
  bool Marked(int raw, int slot) const {
    return Rec(raw).slot[slot].estimate != 0 && e.CurveInfo[Index(raw)].FlowCell == flowCell;
  }
};

// kd and amplitude per curve, then kd shared over the curves that follow.
void EstimateDissociation(const EstimateScope& s) {
  for (const StageCurve& c : s.curves) {
    if (!s.Marked(c.raw, ksKd) && !s.Marked(c.raw, ksA0)) continue;
    double kd, amplitude;
    DissociationFit(c, s.Rec(c.raw).slot[ksStop].value, kd, amplitude);
    if (s.Marked(c.raw, ksKd)) s.Rec(c.raw).slot[ksKd].value = kd;
    if (s.Marked(c.raw, ksA0)) s.Rec(c.raw).slot[ksA0].value = amplitude;
  }
  for (const StageCurve& c : s.curves) {
    if (!s.Marked(c.raw, ksKd) || s.Rec(c.raw).slot[ksKd].linked) continue;
    long double sum = 0;
    int m = 0;
    for (const StageCurve& o : s.curves)
      if (Follows(s.records, o.raw, c.raw, ksKd) && s.Rec(o.raw).slot[ksKd].value > 0)
        sum += s.Rec(o.raw).slot[ksKd].value, ++m;
    const double kd = m > 0 ? std::min(static_cast<double>(sum / m), 0.1) : 0.001;
    for (const StageCurve& o : s.curves)
      if (Follows(s.records, o.raw, c.raw, ksKd) && s.Marked(o.raw, ksKd)) s.Rec(o.raw).slot[ksKd].value = kd;
  }
}

// Rmax: 1.1 times the highest plateau of the curves that share it.
void EstimateRmax(const EstimateScope& s) {
  for (const StageCurve& c : s.curves) {
    if (!s.Marked(c.raw, ksRmax) || s.Rec(c.raw).slot[ksRmax].linked) continue;
    bool found = false;
    double highest = 0;
    for (const StageCurve& o : s.curves) {
      double mean;
      if (!Follows(s.records, o.raw, c.raw, ksRmax) ||
          !PlateauMean(o, s.Rec(o.raw).slot[ksStart].value, s.Rec(o.raw).slot[ksStop].value, mean))
        continue;
      highest = found ? std::max(highest, mean) : mean;
      found = true;
    }
    if (!found) continue;
    for (const StageCurve& o : s.curves)
      if (Follows(s.records, o.raw, c.raw, ksRmax) && s.Marked(o.raw, ksRmax))
        s.Rec(o.raw).slot[ksRmax].value = 1.1 * highest;
  }
}

// ka from how far each plateau stays below Rmax: Req = Rmax C ka / (C ka + kd).
void EstimateAssociation(const EstimateScope& s) {
  for (const StageCurve& c : s.curves) {
    if (!s.Marked(c.raw, ksKa) || s.Rec(c.raw).slot[ksKa].linked) continue;
    long double sum = 0;
    int m = 0;
    for (const StageCurve& o : s.curves) {
      double req;
      if (!Follows(s.records, o.raw, c.raw, ksKa) ||
          !PlateauMean(o, s.Rec(o.raw).slot[ksStart].value, s.Rec(o.raw).slot[ksStop].value, req) || !(req > 0))
        continue;
      const double excess =
          s.Rec(o.raw).slot[ksConc].value * (EffectiveSlotValue(s.records, o.raw, ksRmax) / req - 1);
      if (excess > 0) sum += EffectiveSlotValue(s.records, o.raw, ksKd) / excess, ++m;
    }
    const double ka = m > 0 ? std::clamp(static_cast<double>(sum / m), 1000.0, 1e7) : 1000;
    for (const StageCurve& o : s.curves)
      if (Follows(s.records, o.raw, c.raw, ksKa) && s.Marked(o.raw, ksKa)) s.Rec(o.raw).slot[ksKa].value = ka;
  }
}

// The new models start from the 1:1 estimate: a second step the 1:1 curve
// hides must still show in the model for the fit to find it.
void EstimateSecondSteps(const EstimateScope& s) {
  // Read before any is written: a follower's values are its leader's.
  std::vector<std::array<double, 3>> oneToOne;
  for (const StageCurve& c : s.curves)
    oneToOne.push_back({EffectiveSlotValue(s.records, c.raw, ksKa), EffectiveSlotValue(s.records, c.raw, ksKd),
                        EffectiveSlotValue(s.records, c.raw, ksRmax)});
  for (std::size_t i = 0; i < s.curves.size(); ++i) {
    const StageCurve& c = s.curves[i];
    TCurveKinetics& r = s.Rec(c.raw);
    const auto [ka, kd, rmax] = oneToOne[i];
    auto put = [&](int slot, double value) {
      if (s.Marked(c.raw, slot)) r.slot[slot].value = value;
    };
    switch (r.model) {
      case kmHeterogeneous:
        // Two sites share the 1:1 amplitude: a slower, weaker-bound second.
        put(ksKa2, ka / 10), put(ksKd2, kd * 10), put(ksRmax2, rmax / 2), put(ksRmax, rmax / 2);
        break;
      case kmBivalent:
        // ka2 is per RU of free sites: at this value the second step goes
        // ten times as fast as the first dissociation on a full surface.
        put(ksKa2, rmax > 0 ? 10 * kd / rmax : 1e-3), put(ksKd2, kd);
        break;
      case kmTwoState: put(ksKa2, 1e-3), put(ksKd2, 1e-3); break;
      case kmDrift: put(ksDrift, 0); break;
      default: break;
    }
  }
}

// The flow cell's curves start afresh from the estimates: no error, no
// marks, nothing typed.
void ClearEstimateMarks(const EstimateScope& s) {
  for (const StageCurve& c : s.curves) {
    TCurveKinetics& r = s.Rec(c.raw);
    if (s.e.CurveInfo[Index(c.raw)].FlowCell != s.flowCell) continue;
    r.ForgetCovariances();
    for (KineticParameter& p : r.slot) {
      if (!p.estimate) continue;
      p.error = 0;
      p.estimate = 0;
      p.typed = 0;
      p.SetText(FormatShortestWithError(0, p.value));
    }
  }
}

}  // namespace

bool EstimateKinetics(TExperiment& e, int flowCell) {
  if (!e.StageExists(stKinetics)) return false;
  const std::vector<StageCurve> curves = StageCurves(e);
  const EstimateScope s{e, e.KineticRecords(), curves, flowCell};
  bool any = false;
  for (const StageCurve& c : curves)
    for (int slot : kEstimatedSlots) any |= s.Marked(c.raw, slot);
  if (!any) return false;

  EstimateDissociation(s);
  EstimateRmax(s);
  EstimateAssociation(s);
  for (const StageCurve& c : curves)
    if (s.Marked(c.raw, ksKm)) s.Rec(c.raw).slot[ksKm].value = kStartingTransportCoefficient;
  EstimateSecondSteps(s);
  ClearEstimateMarks(s);
  if (flowCell >= 0 && Index(flowCell) < e.Ligands.size()) e.Ligands[Index(flowCell)].FitDone = 0;
  StampKineticInputs(e, flowCell);
  return true;
}

namespace {

// FNV-1a over the bytes of each value.
class Digest {
 public:
  template <typename T>
  void Add(const T& value) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    for (std::size_t i = 0; i < sizeof(T); ++i) hash_ = (hash_ ^ bytes[i]) * 1099511628211ull;
  }
  std::uint64_t Value() const { return hash_; }

 private:
  std::uint64_t hash_ = 14695981039346656037ull;
};

bool ValidFlowCell(const TExperiment& e, int flowCell) {
  return flowCell >= 0 && Index(flowCell) < e.Ligands.size();
}

}  // namespace

std::uint64_t KineticInputsOf(const TExperiment& e, int flowCell) {
  Digest d;
  if (!e.StageExists(stKinetics)) return d.Value();
  const TCurveSet& set = e.Stage(stKinetics);
  const std::vector<TCurveKinetics>& records = e.Kinetics;
  for (int c = 0; c < set.CurveCount; ++c) {
    const int raw = set.SourceCurve[Index(c)];
    if (raw < 0 || Index(raw) >= records.size() || e.CurveInfo[Index(raw)].FlowCell != flowCell) continue;
    const TCurveKinetics& r = records[Index(raw)];
    d.Add(raw);
    d.Add(r.model);
    for (int slot : {ksConc, ksStart, ksStop}) d.Add(EffectiveSlotValue(records, raw, slot));
    const int n = set.PointCount[Index(c)];
    d.Add(n);
    const double* t = set.TimeOf(c);
    const double* y = set.ResponseOf(c);
    for (int i = 0; i < n; ++i) d.Add(t[i]), d.Add(y[i]);
  }
  return d.Value();
}

void StampKineticInputs(TExperiment& e, int flowCell) {
  if (!ValidFlowCell(e, flowCell)) return;
  TLigand& ligand = e.Ligands[Index(flowCell)];
  ligand.KineticInputs = KineticInputsOf(e, flowCell);
  ligand.KineticInputsKnown = 1;
}

bool KineticValuesStale(const TExperiment& e, int flowCell) {
  if (!ValidFlowCell(e, flowCell)) return false;
  const TLigand& ligand = e.Ligands[Index(flowCell)];
  return ligand.KineticInputsKnown && ligand.KineticInputs != KineticInputsOf(e, flowCell);
}

void MarkUntypedForEstimate(TExperiment& e, int flowCell) {
  if (!e.StageExists(stKinetics)) return;
  const TCurveSet& set = e.Stage(stKinetics);
  for (int c = 0; c < set.CurveCount; ++c) {
    const int raw = set.SourceCurve[Index(c)];
    if (raw < 0 || Index(raw) >= e.Kinetics.size() || e.CurveInfo[Index(raw)].FlowCell != flowCell) continue;
    TCurveKinetics& r = e.Kinetics[Index(raw)];
    for (int slot : kEstimatedSlots) {
      const bool used = slot == ksKd || ModelUsesSlot(r.model, slot);
      if (used && !r.slot[slot].typed) r.slot[slot].estimate = 1;
    }
  }
}

}  // namespace kelvaris
