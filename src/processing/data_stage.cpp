/*
 * Builds stage 1 from stage 0: refreshes each raw curve's sampling interval, counts the curves
 * that are not hidden injections and keep at least one point, sizes stage 1 for that count, then
 * copies each such curve's kept points with their labels cleared, optionally despiking the result.
 * Stage 1 is freed and reallocated only when that count changes or its capacity falls below stage
 * 0's.
 */
#include "processing/data_stage.h"

#include "model/experiment.h"
#include "processing/despike.h"
#include "model/flags.h"

namespace kelvaris {

namespace {

bool KeepsAnyPoint(const TCurveSet& raw, int c) {
  const TPointFlags* f = raw.FlagsOf(c);
  for (int i = 0, n = raw.PointCount[c]; i < n; ++i)
    if (StageKeepsPoint(stData, f[i])) return true;
  return false;
}

}  // namespace

void UpdateSampleIntervals(TExperiment& e) {
  const TCurveSet& raw = e.Stage(stRaw);
  for (int c = 0; c < raw.CurveCount; ++c) {
    double& interval = e.CurveInfo[c].SampleInterval;
    const double* t = raw.TimeOf(c);
    for (int i = 1, n = raw.PointCount[c]; i < n; ++i) {
      const double d = t[i] - t[i - 1];
      // While the interval is 0, any step replaces it, even a zero or negative one; after that
      // only a smaller positive step does. Steps 0.5, 0.2 give 0.5, then 0.2.
      if (interval == 0 || (d > 0 && d < interval)) interval = d;
    }
  }
}

bool RunDataStage(TExperiment& e, bool despike) {
  if (!e.StageExists(stRaw)) return true;
  UpdateSampleIntervals(e);
  const TCurveSet& raw = e.Stage(stRaw);

  int kept = 0;
  for (int c = 0; c < raw.CurveCount; ++c)
    if (!(raw.CurveFlags[c] & cfHiddenInjection) && KeepsAnyPoint(raw, c)) ++kept;

  TCurveSet& data = e.Stage(stData);
  if (data.CurveCount != kept || (data.Exists() && data.Capacity < raw.Capacity)) e.FreeStages(stData);
  // With every injection hidden or cut there is nothing to compute from.
  if (kept == 0) return true;
  if (!data.Exists() && !e.AllocateStage(stData, kept, raw.Capacity)) return false;

  int out = 0;
  for (int c = 0; c < raw.CurveCount && out < data.CurveCount; ++c) {
    if (raw.CurveFlags[c] & cfHiddenInjection) continue;
    data.PointCount[out] = 0;
    const double* t = raw.TimeOf(c);
    const double* r = raw.ResponseOf(c);
    const TPointFlags* f = raw.FlagsOf(c);
    for (int i = 0, n = raw.PointCount[c]; i < n; ++i)
      if (StageKeepsPoint(stData, f[i])) data.Append(out, t[i], r[i], f[i] & ~pfLabelMask, i);
    // A curve left with no points does not advance `out`, so the next kept curve reuses its slot.
    if (data.PointCount[out] == 0) continue;
    data.CurveFlags[out] = raw.CurveFlags[c] & ~cfDataStageClearMask;
    data.SourceCurve[out] = c;
    ++out;
  }
  if (despike) Despike(e, stData);
  return true;
}

}  // namespace kelvaris
