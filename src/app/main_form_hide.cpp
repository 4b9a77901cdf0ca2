// Hiding and showing raw curves (the "Hide / Show" dialog) and single points
// (the graph menu's "Hide points" and "Unhide points"). Everything ends in
// the flags of the raw curves, from which the chain rebuilds the stages.
#include "app/curve_visibility.h"
#include "app/hide_dialog.h"
#include "app/main_form.h"
#include "model/bound_slots.h"
#include "model/sample_layout.h"

namespace kelvaris {

namespace {

// Each lambda captures the form by reference, so the returned source is usable only while the form
// exists. analyteCount leaves out the compound grid's header row.
HideListSource HideSource(TMainForm& f) {
  HideListSource s;
  s.raw = &f.Experiment.Stage(stRaw);
  s.info = &f.Experiment.CurveInfo;
  s.sampleGrid = &f.SampleGrid;
  s.analyteCount = f.CompoundGrid.RowCount() - 1;
  s.analyteName = [&f](int a) { return f.AnalyteName(a); };
  s.flowCellName = [&f](int fc) { return f.FlowCellNameOf(fc); };
  s.concentrationOf = [&f](int injection) { return f.ConcentrationOfInjection(injection); };
  s.massOf = [&f](int injection) { return f.CellConcentrationOfInjection(injection).mass; };
  return s;
}

}  // namespace

void TMainForm::HideButtonClick() {
  if (!hideDialog_ || !Experiment.StageExists(stRaw)) return;
  THideDialog& dialog = *hideDialog_;
  UpdateAnalyteNumbers();
  // These callbacks are in place only while the modal dialog runs, and are cleared afterwards so
  // the dialog keeps no handlers into the form.
  dialog.OnListByChange = [this] { hideDialog_->BuildHideList(HideSource(*this)); };
  dialog.OnApplyItem = [this](const HideListItem& item, bool visible) { ApplyHideItem(item, visible); };
  dialog.BuildHideList(HideSource(*this));
  ws_.ShowModal(dialog.Form);
  dialog.OnListByChange = nullptr;
  dialog.OnApplyItem = nullptr;
  // The ticks changed the raw flags as they were clicked, so the chain
  // follows however the dialog was closed.
  RunChain(stRaw);
  RefreshActivePage();
}

// Each tick sets or clears cfHiddenInjection on the item's curves, skipping out-of-range indexes.
// The grids follow at once, while the chain waits until the dialog closes.
void TMainForm::ApplyHideItem(const HideListItem& item, bool visible) {
  TCurveSet& raw = Experiment.Stage(stRaw);
  for (int c : item.curves) {
    if (c < 0 || c >= raw.CurveCount) continue;
    TCurveFlags& flags = raw.CurveFlags[static_cast<std::size_t>(c)];
    flags = visible ? (flags & ~cfHiddenInjection) : (flags | cfHiddenInjection);
  }
  SyncSampleGridFlags();
  RefreshActivePage();
}

// The converter turns a sample cell's text into its value using the current stock concentration
// and dilution boxes.
void TMainForm::SyncSampleGridFlags() {
  if (!Experiment.StageExists(stRaw)) return;
  kelvaris::SyncSampleGridFlags(Experiment.Stage(stRaw), Experiment.CurveInfo, SampleGrid, InjAnalyteGrid,
                                [this](const std::string& text) {
                                  return SampleCellValue(text, StockConcBox.Text(), DilutionBox.Text());
                                });
  SampleGrid.Invalidate();
  InjAnalyteGrid.Invalidate();
}

void TMainForm::HidePointsInSelection(TPlot& plot, bool unhide) {
  const int stage = GraphStage(plot);
  // Trend graphs are not handled here. The graph's stage and the raw stage must both exist, and an
  // empty selection does nothing.
  if (stage < 0 || !Experiment.StageExists(stage) || !Experiment.StageExists(stRaw) || plot.IsTrendPlot()) return;
  const DataRect rect = SortedRect(plot.SelX1(), plot.SelX2(), plot.SelY1(), plot.SelY2());
  if (rect.Empty()) return;
  const TCurveSet& set = Experiment.Stage(stage);
  TCurveSet& raw = Experiment.Stage(stRaw);
  // Only entries that both the stage and the graph have are considered.
  const int entries = std::min(set.CurveCount, plot.EntryCount());

  // On a Kd graph, a bound point inside the selection marks its raw curve as excluded from the
  // fit; no single point is hidden. Unhide clears that mark instead.
  if (plot.IsKdPlot()) {
    for (int c = 0; c < entries; ++c) {
      const int source = set.SourceCurve[static_cast<std::size_t>(c)];
      if (!plot.ShowsLine(c) || source < 0 || source >= raw.CurveCount || set.Capacity <= btLogConcentration) continue;
      const double x = plot.IsLogPlot() ? set.TimeOf(c)[btLogConcentration] : set.TimeOf(c)[btConcentration];
      if (!rect.Contains(x, set.ResponseOf(c)[brMean])) continue;
      TCurveFlags& flags = raw.CurveFlags[static_cast<std::size_t>(source)];
      flags = unhide ? (flags & ~cfExcludedFromFit) : (flags | cfExcludedFromFit);
    }
    PropagateExclusions();
    return;
  }

  // The blanks graph passes over the curves it does not draw; ShowsLine
  // sees them hidden there.
  const int level = unhide ? UnhideLevel(stage) : HideLevel(stage);
  SetCutLevels(set, raw, rect, level, !unhide, [&](int c) { return c < entries && plot.ShowsLine(c); });
  RunChain(stRaw);
  RefreshActivePage();
}

// Copies just the cfExcludedFromFit bit from each raw curve to its curves in stages stData through
// stScale, keeping their other bits. The chain is then rerun from stBound.
void TMainForm::PropagateExclusions() {
  if (!Experiment.StageExists(stRaw)) return;
  const TCurveSet& raw = Experiment.Stage(stRaw);
  for (int s = stData; s <= stScale; ++s) {
    if (!Experiment.StageExists(s)) continue;
    TCurveSet& set = Experiment.Stage(s);
    for (int c = 0; c < set.CurveCount; ++c) {
      const int source = set.SourceCurve[static_cast<std::size_t>(c)];
      if (source < 0 || source >= raw.CurveCount) continue;
      TCurveFlags& flags = set.CurveFlags[static_cast<std::size_t>(c)];
      flags = (flags & ~cfExcludedFromFit) | (raw.CurveFlags[static_cast<std::size_t>(source)] & cfExcludedFromFit);
    }
  }
  RunChain(stBound);
  const int page = Pages.ActivePageIndex();
  // Only the pages that show bound, fit, kinetics or result output are redrawn.
  if (page == pgBound || page == pgFit || page == pgKinetics || page == pgResult) RefreshActivePage();
}

}  // namespace kelvaris
