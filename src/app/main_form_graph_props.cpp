// The graph properties command of the pages' graphs: which record a graph
// edits, and the dialog over it.
#include "app/graph_props_dialog.h"
#include "app/main_form.h"

namespace kelvaris {

namespace {

// The pages whose graphs are the Data page's graph or the source and result
// graph pair.
bool ShowsSharedGraphs(int page) {
  return page == pgScheme || page == pgCompound || (page >= pgZero && page <= pgBlank) || page == pgBound;
}

}  // namespace

int GraphPropsStage(const TExperiment& e, int page, bool sourceGraph, bool percentOfMax) {
  switch (page) {
    case pgScheme:
    case pgCompound:
      return stRaw;
    case pgFit:
      return percentOfMax ? stAffinity : stBound;
    case pgKinetics:
      // The curves the fits start from: the last stage with a page of its own.
      return e.FindDisplaySource(stScale);
    case pgResult:
      return -1;
    default:
      break;
  }
  if (page < pgZero || page > pgBound) return -1;
  const int stage = page + 1;
  return sourceGraph ? e.FindDisplaySource(stage) : stage;
}

TGraphPropData* TMainForm::GraphPropsRecord(const TPlot& plot) {
  if (ResultGraphIndex(plot) >= 0) return &ResultKindRecord(plot.GetType());
  int page = Pages.ActivePageIndex();
  if (&plot == &DataPlot)
    page = pgScheme;
  else if (&plot == &FitPlot)
    page = pgFit;
  else if (&plot == &KinPlot)
    page = pgKinetics;
  else if ((&plot != &FromPlot && &plot != &ToPlot) || !ShowsSharedGraphs(page))
    return nullptr;
  const int stage = GraphPropsStage(Experiment, page, &plot == &FromPlot, NormalizeAffinityCheck.Checked());
  if (stage < 0 || stage >= kStageCount) return nullptr;
  return StageGraphProps[static_cast<std::size_t>(stage)].get();
}

void TMainForm::StoreGraphProps(TPlot& plot) {
  TGraphPropData* record = GraphPropsRecord(plot);
  if (!record) return;
  plot.GetProperties(*record);
  if (ResultGraphIndex(plot) < 0) return;
  // Graphs built later from the shared record start automatic; this graph
  // keeps its own state in its per-graph record.
  record->AutoX = record->AutoY = true;
  RefreshResultGraphRecords();
}

void TMainForm::GraphPropertiesClick(TPlot& plot) {
  TGraphPropData* record = GraphPropsRecord(plot);
  if (!graphPropsDialog_ || !record) return;
  const bool result = ResultGraphIndex(plot) >= 0;
  if (!graphPropsDialog_->Edit(plot, *record, result, CopyWidth, CopyHeight) || !result) return;
  const bool applyAll = graphPropsDialog_->ApplyToAllPressed();
  if (applyAll)
    for (const auto& other : ResultPlots)
      if (other.get() != &plot && other->IsKdPlot() == plot.IsKdPlot() && other->IsNormPlot() == plot.IsNormPlot() &&
          other->IsTrendPlot() == plot.IsTrendPlot() && other->IsResidualPlot() == plot.IsResidualPlot())
        other->SetProperties(*record);
  if (graphPropsDialog_->InsetFlagsChanged()) FillResultInsets();
  if (!applyAll) record->AutoX = record->AutoY = true;
  RefreshResultGraphRecords(applyAll ? static_cast<int>(plot.GetType()) : -1);
  for (const auto& p : ResultPlots) p->Invalidate();
}

}  // namespace kelvaris
