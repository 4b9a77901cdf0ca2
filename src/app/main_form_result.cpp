// The Result page: stage 12 through the chain, the matrix of result graphs,
// their kinds, titles, properties and places on the page.
#include <algorithm>
#include <ctime>

#include "analysis/result_stage.h"
#include "app/main_form.h"
#include "graph/plot.h"

namespace kelvaris {

namespace {

// Converts an int index to size_t for indexing; it does no range check.
std::size_t At(int i) { return static_cast<std::size_t>(i); }

}  // namespace

void TMainForm::CreateResultControls() {
  // The three arrays run in parallel, in the order of ResultGraphSwitches; each click lambda
  // captures its index i. Each array holds seven entries, so kResultSwitches must not exceed
  // seven.
  Action* buttons[] = {&ShowLigandButton, &ShowAnalyteButton, &ShowTimeButton, &ShowConcButton,
                       &ShowTrendButton,  &ShowModelButton,   &ShowResidualButton};
  const char* hints[] = {"Show flow cells separately", "Show analytes separately", "Show sensorgrams",
                         "Show bound vs concentration", "Show trend", "Show models", "Show residuals"};
  const char* captions[] = {"Flow cells", "Analytes", "Sensorgrams", "Bound", "Trend", "Models", "Residuals"};
  for (int i = 0; i < kResultSwitches; ++i) {
    buttons[i]->SetCaption(captions[i]);
    buttons[i]->SetHint(hints[i]);
    buttons[i]->SetChecked(ResultGraphSwitches[At(i)]);
    buttons[i]->OnClick = [this, i] { ResultSwitchClick(i); };
    Controls.Add(*buttons[i]);
  }
  SaveDataButton.SetCaption("Save data");
  SaveDataButton.SetHint("Save data");
  SaveDataButton.OnClick = [this] { SaveDataButtonClick(); };
  Controls.Add(SaveDataButton);
  Controls.Add(ResultPanel);
  // One default property record is made for each graph type 0 to 6; ResultKindRecord clamps to
  // that same range.
  for (int t = 0; t < 7; ++t) ResultKindProps[At(t)] = MakeGraphProps(static_cast<GraphType>(t));
  // Gives the local date as six digits, year, month, day, each with two digits; the 16-byte buffer
  // holds them with room to spare.
  TodayText = [] {
    const std::time_t now = std::time(nullptr);
    char text[16] = {};
    std::strftime(text, sizeof text, "%y%m%d", std::localtime(&now));
    return std::string(text);
  };
}

void TMainForm::ResultSwitchClick(int which) {
  Action* buttons[] = {&ShowLigandButton, &ShowAnalyteButton, &ShowTimeButton, &ShowConcButton,
                       &ShowTrendButton,  &ShowModelButton,   &ShowResidualButton};
  // An out-of-range index is ignored. The switch is stored even while busy, but the chain reruns
  // only when not busy, and the page is redrawn only when it is active.
  if (which < 0 || which >= kResultSwitches) return;
  ResultGraphSwitches[At(which)] = buttons[which]->Checked();
  if (Experiment.Busy) return;
  RunChain(stResult);
  if (Pages.ActivePageIndex() == pgResult) ShowResultPage();
}

TGraphPropData& TMainForm::ResultKindRecord(GraphType type) {
  // Clamping gives a type outside 0 to 6 the nearest record: for example, 9 uses record 6 and -1
  // uses record 0.
  const int t = std::clamp(static_cast<int>(type), 0, 6);
  return *ResultKindProps[At(t)];
}

void TMainForm::ReleaseResultGraphs() {
  if (ResultPlots.empty()) return;
  // Holders are told before the plots go, so they can drop their references. menuPlot_ is cleared
  // when it points at one of these plots, so it is not left dangling.
  if (OnResultGraphsDestroying) OnResultGraphsDestroying();
  if (menuPlot_)
    for (const auto& plot : ResultPlots)
      if (plot.get() == menuPlot_) menuPlot_ = nullptr;
  ResultPlots.clear();
}

void TMainForm::RunResultPageStage() {
  // The buttons show the switches a method may have brought.
  Action* buttons[] = {&ShowLigandButton, &ShowAnalyteButton, &ShowTimeButton, &ShowConcButton,
                       &ShowTrendButton,  &ShowModelButton,   &ShowResidualButton};
  for (int i = 0; i < kResultSwitches; ++i) buttons[i]->SetChecked(ResultGraphSwitches[At(i)]);
  // The plots are unbound from their curve sets before the stage replaces ResultData.
  for (const auto& plot : ResultPlots) plot->Unbind();
  try {
    ResultSettings s;
    for (int i = 0; i < kResultSwitches; ++i) s.Show[At(i)] = ResultGraphSwitches[At(i)];
    s.FlowCellFilter = FlowCellFilter();
    s.AnalyteFilter = std::max(AnalyteListBox.ItemIndex(), 0);
    s.PercentRmax = FitOptions.displayPercentRmax;
    ResultData = RunResultStage(Experiment, s);
    // Plots are recreated only when the number of graphs changes. With the same count, the
    // existing plots and their handlers are kept and rebound by SetUpResultGraphs.
    if (ResultData.Graphs.size() != ResultPlots.size()) {
      ReleaseResultGraphs();
      for (std::size_t g = 0; g < ResultData.Graphs.size(); ++g) {
        auto plot = std::make_unique<TPlot>("Result" + std::to_string(g + 1));
        plot->SetCanSelect(true);
        plot->SetShowAllPoints(true);
        plot->OnMouseOver = [this](TPlot& p, int closest) {
          if (!p.HasData()) return;
          // A binding graph names the point under the mouse; a sensorgram
          // graph draws the curve under it on top.
          if (p.IsKdPlot())
            BindingGraphHint(p, stResult, closest);
          else if (!p.IsTrendPlot())
            p.SetHoverEntry(closest);
        };
        plot->OnSelect = [this](TPlot& p) {
          // Selecting a plot deselects every other result plot, so at most one is selected.
          for (const auto& other : ResultPlots) other->SetSelected(other.get() == &p);
        };
        ResultPlots.push_back(std::move(plot));
      }
      if (!ResultPlots.empty() && OnResultGraphsCreated) OnResultGraphsCreated();
    }
    SetUpResultGraphs();
    FillResultInsets();
  } catch (const std::exception&) {
    ws_.MessageBox(kResultFailedText, "Error", MsgButtons::Ok, MsgIcon::Warning);
    // On any exception the flag is cleared, so the next ShowResultPage reruns the chain instead of
    // only refreshing insets.
    Experiment.ResultComputed = false;
  }
}

void TMainForm::SetUpResultGraphs() {
  const int n = static_cast<int>(ResultPlots.size());
  if (n == 0) return;
  TCurveSet& set = Experiment.Stage(stResult);
  const int ligands = static_cast<int>(Experiment.Ligands.size());
  const bool kinetics = Experiment.StageExists(stKinetics);
  // Flow cell 0 asks whether any cell from 1 up has a model; any other value asks about that cell
  // only. Without a kinetics stage the answer is always false.
  const auto hasModel = [&](int f) {
    if (!kinetics) return false;
    for (int g = 1; g < ligands; ++g)
      if ((f == 0 || f == g) && Experiment.Ligands[At(g)].Model != 0) return true;
    return false;
  };
  const auto fitOn = [&](int f) { return f >= 1 && f < ligands && Experiment.Ligands[At(f)].FitOn; };
  // With only one entry in Ligands the loop finds no cell, yet the result is false, so no
  // all-cells graph counts as fitted.
  const auto allFitOn = [&] {
    for (int g = 1; g < ligands; ++g)
      if (!fitOn(g)) return false;
    return ligands > 1;
  };
  for (int i = 0; i < n; ++i) {
    ResultGraph& g = ResultData.Graphs[At(i)];
    TPlot& plot = *ResultPlots[At(i)];
    std::string title = g.FlowCell >= 1 && g.FlowCell < ligands ? Experiment.Ligands[At(g.FlowCell)].Name : "";
    const std::string analyte = g.Analyte >= 1 ? AnalyteName(g.Analyte) : std::string();
    // The analyte is appended after the flow cell name: names "A" and "B" give "A: B", and with no
    // cell name the title is just "B".
    if (g.Analyte >= 1) title += (title.empty() ? "" : ": ") + analyte;
    // The kind comes first: switching it resets the ranges the properties set.
    plot.SetKdPlot(g.Kind == rkBound || g.Kind == rkBoundResidual);
    plot.SetTrendPlot(g.Kind == rkTrend);
    plot.SetResidualPlot(g.Kind == rkSensorgramResidual || g.Kind == rkBoundResidual);
    plot.SetNormPlot(false);
    plot.SetShowModels(false);
    plot.SetZeroModels(false);
    plot.SetNormalizeModels(false);
    GraphType type = gtCurve;
    switch (g.Kind) {
      case rkSensorgram:
        plot.SetShowModels(ResultGraphSwitches[rsModel]);
        // Models are zeroed only where a model exists. Percent Rmax display then also normalises
        // them and selects the gtCurveNorm properties.
        if (hasModel(g.FlowCell)) {
          plot.SetZeroModels(true);
          if (FitOptions.displayPercentRmax) {
            plot.SetNormalizeModels(true);
            plot.SetNormPlot(true);
            type = gtCurveNorm;
          }
        }
        break;
      case rkSensorgramResidual:
        type = gtCurveRes;
        if (g.FlowCell == 0) title = "Residuals " + analyte;
        break;
      case rkBound: {
        // A graph for one cell normalises only when that cell is fitted. A graph with FlowCell
        // below 1 needs every cell fitted.
        const bool norm = NormalizeAffinityCheck.Checked() && (g.FlowCell >= 1 ? fitOn(g.FlowCell) : allFitOn());
        plot.SetNormPlot(norm);
        type = norm ? gtBoundNorm : gtBound;
        break;
      }
      case rkBoundResidual:
        type = gtBoundRes;
        if (g.FlowCell == 0) title = "Residuals" + analyte;
        break;
      default:
        type = gtTrend;
        break;
    }
    // The per-kind record is applied first; a stored record matching this graph's type and cell
    // overrides it at the end.
    plot.SetProperties(ResultKindRecord(type));
    plot.SetCompFcNum(g.Cell);
    // Only sensorgram graphs get the kinetic records; every other kind binds with none.
    plot.BindCurveSet(set, g.Kind == rkSensorgram ? Experiment.KineticRecords().data() : nullptr);
    plot.SetMassConcentrations(StageInMass(stResult));
    plot.OverrideCurveFlags(g.Flags.data());
    // Printed on a common scale, each graph shares it with the graphs of
    // its own kind only: residuals are not drawn on the sensorgrams' scale.
    plot.SetScaleGroups(ResultData.CurveKind.data(), static_cast<int>(ResultData.CurveKind.size()), g.Kind);
    BuildLegend(plot, stResult, g.Flags.data());
    // With two or more graphs the index leads: the third graph titled "X" becomes "3 - X", and an
    // untitled one becomes "3".
    if (n >= 2) title = title.empty() ? std::to_string(i + 1) : std::to_string(i + 1) + " - " + title;
    plot.SetPlotTitle(title);
    // A record kept for this very graph (type and cell) wins.
    for (const auto& stored : ResultGraphProps)
      if (stored && stored->Type == static_cast<int>(plot.GetType()) && stored->CompFcNum == g.Cell)
        plot.SetProperties(*stored);
  }
}

int TMainForm::ResultGraphIndex(const TPlot& plot) const {
  for (std::size_t i = 0; i < ResultPlots.size(); ++i)
    if (ResultPlots[i].get() == &plot) return static_cast<int>(i);
  // -1 means the plot is not one of the result plots.
  return -1;
}

void TMainForm::RefreshResultGraphRecords(int discardType) {
  // A non-negative discardType erases every record of that type, along with null entries. Each
  // plot then writes its properties into the record matching its type and cell; when several
  // match, the last one is used, and a new record is added when none matches.
  if (discardType >= 0)
    std::erase_if(ResultGraphProps, [discardType](const auto& r) { return !r || r->Type == discardType; });
  for (const auto& plot : ResultPlots) {
    TGraphPropData* record = nullptr;
    for (const auto& stored : ResultGraphProps)
      if (stored && stored->Type == static_cast<int>(plot->GetType()) && stored->CompFcNum == plot->CompFcNum())
        record = stored.get();
    if (!record) {
      ResultGraphProps.push_back(std::make_unique<TGraphPropData>());
      record = ResultGraphProps.back().get();
    }
    plot->GetProperties(*record);
  }
}

void TMainForm::ShowResultPage() {
  if (!Experiment.ResultComputed) {
    // The flag is set before the chain runs, so a failure inside RunResultPageStage can clear it
    // again.
    Experiment.ResultComputed = true;
    RunChain(stResult);
  } else {
    // Intervals may have been computed or dropped on the fit pages since.
    FillResultInsets();
  }
  LayoutResultGraphs();
}

std::vector<Rect> TMainForm::ResultGraphRects(int width, int height) const {
  std::vector<Rect> rects;
  const int n = static_cast<int>(ResultPlots.size());
  // Returns no rectangles when there are no plots or the area has no size.
  if (n == 0 || width <= 0 || height <= 0) return rects;
  const ResultGridShape shape = ResultLayout(n, width, height);
  // Integer division leaves leftover pixels unused at the right and bottom edges. For example, a 2
  // by 2 grid in 801 by 601 gives 400 by 300 cells, and the third graph sits at 0,300 to 400,600.
  const int w = width / shape.Columns;
  const int h = std::max(height / shape.Rows, 1);
  for (int i = 0; i < n; ++i) {
    const int col = i % shape.Columns, row = i / shape.Columns;
    rects.push_back(Rect{col * w, row * h, col * w + w, row * h + h});
  }
  return rects;
}

void TMainForm::LayoutResultGraphs() {
  const std::vector<Rect> rects = ResultGraphRects(ResultPanel.Width(), ResultPanel.Height());
  for (std::size_t i = 0; i < rects.size() && i < ResultPlots.size(); ++i) {
    // Blanked while it moves, so no half-placed picture shows.
    ResultPlots[i]->SetBlanked(true);
    // Only the size is set here; the rectangle's position is not used.
    ResultPlots[i]->SetSize(rects[i].Width(), rects[i].Height());
    ResultPlots[i]->SetBlanked(false);
  }
}

void TMainForm::PlotResultPage(Canvas& canvas, int width, int height) {
  canvas.SetBrush(Brush{colours::White, BrushStyle::Solid});
  canvas.FillRect(Rect{0, 0, width, height});
  const std::vector<Rect> rects = ResultGraphRects(width, height);
  // ResultGraphRects makes one rectangle per plot, so indexing ResultPlots by the rectangle count
  // stays in range.
  for (std::size_t i = 0; i < rects.size(); ++i) {
    TPlot& plot = *ResultPlots[i];
    // Each plot is drawn at its grid cell on the given canvas after a white background fills the
    // whole area.
    plot.Plot(canvas, rects[i].left, rects[i].top, rects[i].Width(), rects[i].Height(), 0);
    // The picture left its own layout behind; the screen needs its own again.
    plot.Invalidate();
  }
}

}  // namespace kelvaris
