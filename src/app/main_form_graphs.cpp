// The graphs of the pages: binding them to the stages after every
// recomputation and placing the window markers.
#include "app/main_form.h"
#include "model/numbers.h"

namespace kelvaris {

void TMainForm::CreateGraphs() {
  // Every page graph starts with stage -1 until BindGraph records the stage it shows.
  graphBindings_ = {GraphBinding{&DataPlot, -1}, GraphBinding{&FromPlot, -1}, GraphBinding{&ToPlot, -1},
                    GraphBinding{&FitPlot, -1}, GraphBinding{&KinPlot, -1}, GraphBinding{&ResPlot, -1}};
  // Each stage gets its own properties record: the bound kind for stBound, the normalised bound
  // kind for stAffinity, and the curve kind for the rest.
  for (int s = 0; s < kStageCount; ++s)
    StageGraphProps[static_cast<std::size_t>(s)] =
        MakeGraphProps(s == stBound ? gtBound : s == stAffinity ? gtBoundNorm : gtCurve);
  for (TPlot* plot : {&DataPlot, &FromPlot, &ToPlot}) plot->SetProperties(*StageGraphProps[stRaw]);
  FitPlot.SetKdPlot(true);
  FitPlot.SetProperties(*StageGraphProps[stBound]);
  KinPlot.SetProperties(*StageGraphProps[stRaw]);
  ResPlot.SetProperties(*StageGraphProps[stRaw]);
  ResPlot.SetResidualPlot(true);
  ConnectGraphs();
}

void TMainForm::ResetGraphs() {
  // After the flags are cleared, the kinetics graph is set to show models again and the residual
  // graph is marked residual again.
  for (TPlot* plot : {&DataPlot, &FromPlot, &ToPlot, &FitPlot, &KinPlot, &ResPlot}) plot->ClearFlags();
  KinPlot.SetShowModels(true);
  ResPlot.SetResidualPlot(true);
}

// Only the zero, crop, align, solvent and bound stages have window boxes. Null elsewhere hides the
// time lines in ShowStagePage and drops marker drags.
EditBox* TMainForm::StartBoxOf(int stage) {
  switch (stage) {
    case stZero: return &StartZeroBox;
    case stCrop: return &StartCropBox;
    case stAlign: return &StartAlignBox;
    case stSolvent: return &StartDMSOBox;
    case stBound: return &StartBoundBox;
    default: return nullptr;
  }
}

EditBox* TMainForm::StopBoxOf(int stage) {
  switch (stage) {
    case stZero: return &StopZeroBox;
    case stCrop: return &StopCropBox;
    case stAlign: return &StopAlignBox;
    case stSolvent: return &StopDMSOBox;
    case stBound: return &StopBoundBox;
    default: return nullptr;
  }
}

// A stage that does not exist leaves the graph unbound with stage -1, so GraphStage and
// DetachGraphs then pass it by.
void TMainForm::BindGraph(TPlot& plot, int stage) {
  for (GraphBinding& b : graphBindings_) {
    if (b.plot != &plot) continue;
    if (Experiment.StageExists(stage)) {
      plot.BindCurveSet(Experiment.Stage(stage));
      plot.SetMassConcentrations(StageInMass(stage));
      b.stage = stage;
    } else {
      plot.Unbind();
      b.stage = -1;
    }
  }
}

// Unbinds every page graph whose recorded stage lies within [first, last] and resets that stage to
// -1.
void TMainForm::DetachGraphs(int first, int last) {
  for (GraphBinding& b : graphBindings_) {
    if (b.stage < first || b.stage > last) continue;
    b.plot->Unbind();
    b.stage = -1;
  }
}

// This runs before stages from `from` onward are freed, so no graph keeps pointing at their
// curves. Result graphs are unbound as well once the result stage is among those freed.
void TMainForm::StagesFreeing(int from) {
  DetachGraphs(from);
  if (from <= stResult)
    for (const auto& plot : ResultPlots) plot->Unbind();
}

// A stage being reallocated loses its graphs first, for the same reason as in StagesFreeing.
void TMainForm::StageAllocating(int stage) { DetachGraphs(stage, stage); }

void TMainForm::ShowDataGraph() {
  DataPlot.SetProperties(*StageGraphProps[stRaw]);
  BindGraph(DataPlot, stRaw);
  BuildLegend(DataPlot, stRaw);
  DataPlot.SetPlotTitle(StageName(stRaw));
  DataPlot.SetShowAllPoints(AllPoints);
}

void TMainForm::ShowStagePage(int stage) {
  // FromPlot shows the stage the computation starts from. Its properties come from
  // FindDisplaySource instead, the record that stage's page edits.
  const int source = Experiment.FindSourceStage(stage);
  // The kind comes first: switching it resets the axis ranges the
  // properties then set.
  FromPlot.SetKdPlot(false);
  ToPlot.SetKdPlot(stage == stBound);
  FromPlot.SetProperties(*StageGraphProps[static_cast<std::size_t>(Experiment.FindDisplaySource(stage))]);
  ToPlot.SetProperties(*StageGraphProps[static_cast<std::size_t>(stage)]);
  BindGraph(FromPlot, source);
  BuildLegend(FromPlot, source);
  FromPlot.SetPlotTitle(StageName(source));
  BindGraph(ToPlot, stage);
  BuildLegend(ToPlot, stage);
  ToPlot.SetPlotTitle(StageName(stage));
  EditBox* start = StartBoxOf(stage);
  EditBox* stop = StopBoxOf(stage);
  FromPlot.SetShowTimeLines(start && stop);
  FromPlot.SetShowEndLine(false);
  // The markers are placed from the text in the window boxes, so they match what the boxes hold.
  if (start) FromPlot.SetStartLineTime(ParseNumber(start->Text(), 0));
  if (stop) FromPlot.SetStopLineTime(ParseNumber(stop->Text(), 0));
  for (TPlot* plot : {&FromPlot, &ToPlot}) plot->SetShowAllPoints(AllPoints);
}

void TMainForm::RefreshActivePage() {
  const int page = Pages.ActivePageIndex();
  if (page == pgScheme) {
    RefreshDataPage();
  } else if (page == pgZero || page == pgCrop || page == pgAlign) {
    ShowStagePage(page + 1);
  } else if (page == pgReference) {
    ShowReferencePage();
  } else if (page == pgDmso) {
    ShowSolventPage();
  } else if (page == pgBlank) {
    ShowBlankPage();
  } else if (page == pgBound) {
    ShowBoundPage();
  } else if (page == pgFit) {
    ShowAffinityPage();
  } else if (page == pgKinetics) {
    ShowKineticsPage();
  } else if (page == pgResult) {
    ShowResultPage();
  }
  if (page == pgAlign) {
    // "Single" shows the current aligned curve alone.
    const int curve = SingleCheck.Checked() && Experiment.StageExists(stAlign) ? AlignCurveUpDown.Position() : -1;
    if (ToPlot.CurrCurve() != curve) ToPlot.SetCurve(curve);
  }
}

}  // namespace kelvaris
