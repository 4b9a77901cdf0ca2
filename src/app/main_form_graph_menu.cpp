// The context menu of the graphs and what the pages do with their graphs'
// mouse events: marker drags into the window boxes, hover highlighting.
#include <algorithm>

#include "app/main_form.h"
#include "model/bound_slots.h"
#include "model/sample_layout.h"

namespace kelvaris {

namespace {

// Pairs a popup caption with the command tag that RunGraphCommand dispatches on. A command of 0
// marks a "-" separator, which GraphPopupClick never runs.
struct GraphItem {
  const char* caption;
  int command;
};

// The popup's items are added in this table's order. The index that GraphPopupClick receives
// therefore points back to the entry built from this row.
const GraphItem kGraphItems[] = {
    {"Zoom in", gcZoomIn},        {"Zoom out", gcZoomOut},         {"-", 0},
    {"Legend", gcLegend},         {"Labels", gcLabels},            {"Log scale", gcLogScale},
    {"Label points", gcLabelPoints}, {"Unlabel points", gcUnlabelPoints}, {"-", 0},
    {"Copy graph", gcCopyGraph},  {"Copy data", gcCopyData},       {"-", 0},
    {"Hide points", gcHidePoints}, {"Unhide points", gcUnhidePoints}, {"Exclude Line", gcExcludeLine},
    {"-", 0},                     {"Properties...", gcProperties},
};

}  // namespace

// Hover handling is wired for these four graphs only. Marker drags are wired for FromPlot alone,
// the graph that ShowStagePage gives start and stop lines.
void TMainForm::ConnectGraphs() {
  for (TPlot* plot : {&DataPlot, &FromPlot, &ToPlot, &FitPlot}) {
    plot->OnMouseOver = [this](TPlot& p, int closest) { GraphMouseOver(p, closest); };
  }
  FromPlot.OnStartChange = [this](TPlot&, double t) { GraphLineMoved(TPlot::kStart, t); };
  FromPlot.OnStopChange = [this](TPlot&, double t) { GraphLineMoved(TPlot::kStop, t); };
  GraphPopup.OnPopup = [this] { GraphPopupPopup(); };
  GraphPopup.OnClick = [this](int index) { GraphPopupClick(index); };
}

// The active page index plus one is the page's stage, the same mapping RefreshActivePage uses for
// the window pages. On a page whose stage has no start or stop box, the lookup gives null and the
// drag is dropped.
void TMainForm::GraphLineMoved(int line, double t) {
  const int stage = Pages.ActivePageIndex() + 1;
  EditBox* box = line == TPlot::kStart ? StartBoxOf(stage) : line == TPlot::kStop ? StopBoxOf(stage) : nullptr;
  if (box) WindowMarkerDrag(stage, *box, t);
}

void TMainForm::GraphMouseOver(TPlot& plot, int closest) {
  // The curve under the mouse is drawn on top, in the highlight colour; the
  // graph keeps that to itself and redraws just the two curves concerned.
  if (!plot.HasData()) return;
  // Kd graphs of the bound or affinity stage show a hint for the point under the mouse and then
  // highlight it too. Any other Kd graph, and any trend graph, stops without highlighting.
  const int stage = GraphStage(plot);
  const bool binding = plot.IsKdPlot() && (stage == stBound || stage == stAffinity);
  if (binding) BindingGraphHint(plot, stage, closest);
  if ((plot.IsKdPlot() && !binding) || plot.IsTrendPlot()) return;
  plot.SetHoverEntry(closest);
}

// Gives the stage that BindGraph last recorded for this graph. It gives -1 for a graph absent from
// graphBindings_, such as a result graph, or for one that was unbound or detached.
int TMainForm::GraphStage(const TPlot& plot) const {
  for (const GraphBinding& b : graphBindings_)
    if (b.plot == &plot) return b.stage;
  return -1;
}

void TMainForm::GraphContextMenu(TPlot& plot) {
  // The popup's handlers receive no graph, so the graph that opened the menu is kept here for
  // GraphPopupPopup and GraphPopupClick.
  menuPlot_ = &plot;
  GraphPopup.Popup();
}

void TMainForm::GraphPopupPopup() {
  // The items are rebuilt on every opening, so enabled, checked and caption states follow the
  // graph as it is at that moment.
  GraphPopup.Clear();
  TPlot* plot = menuPlot_;
  for (const GraphItem& item : kGraphItems) {
    Menu::Item m;
    m.caption = item.caption;
    m.tag = item.command;
    // While no graph is remembered, every command item is disabled. Separators are left in their
    // default state either way.
    if (plot && item.command != 0) {
      switch (item.command) {
        case gcZoomIn:
        case gcLabelPoints:
        case gcUnlabelPoints:
          m.enabled = plot->CanZoom();
          break;
        case gcZoomOut:
          m.enabled = plot->IsZoomed();
          break;
        case gcLegend:
          m.checked = plot->ShowLegend();
          break;
        case gcLabels:
          m.checked = plot->ShowLabels();
          break;
        case gcLogScale:
          m.checked = plot->IsLogPlot();
          m.enabled = plot->IsKdPlot();
          break;
        case gcCopyData:
          m.enabled = Pages.ActivePageIndex() == pgResult;
          break;
        case gcHidePoints:
        case gcUnhidePoints:
          m.enabled = plot->CanZoom() && !plot->IsTrendPlot();
          break;
        // The item acts on the raw curve behind the graph's current curve. Its caption reads
        // "Include Line" while that raw curve already carries cfHiddenInjection, matching the
        // toggle in ToggleCurrentInjection.
        case gcExcludeLine: {
          const int source = plot->CurrOriginal();
          const TCurveSet& raw = Experiment.Stage(stRaw);
          m.enabled = source >= 0 && source < raw.CurveCount;
          m.caption = m.enabled && (raw.CurveFlags[static_cast<std::size_t>(source)] & cfHiddenInjection)
                          ? "Include Line"
                          : "Exclude Line";
          break;
        }
        default:
          break;
      }
    } else if (item.command != 0) {
      m.enabled = false;
    }
    GraphPopup.Add(std::move(m));
  }
}

void TMainForm::GraphPopupClick(int index) {
  // An out-of-range index or a missing graph ends here. Disabled items and separators do nothing
  // even when clicked.
  if (index < 0 || index >= static_cast<int>(GraphPopup.Items().size()) || !menuPlot_) return;
  const Menu::Item& item = GraphPopup.Items()[static_cast<std::size_t>(index)];
  if (item.enabled && item.tag != 0) RunGraphCommand(*menuPlot_, item.tag);
}

// The zoom, legend, label and log-scale toggles are written back through StoreGraphProps, so the
// graph's properties record keeps them when the graph is rebound.
void TMainForm::RunGraphCommand(TPlot& plot, int command) {
  switch (command) {
    case gcZoomIn:
      plot.SetZoomed(true);
      StoreGraphProps(plot);
      break;
    case gcZoomOut:
      plot.SetZoomed(false);
      StoreGraphProps(plot);
      break;
    case gcLegend:
      plot.SetShowLegend(!plot.ShowLegend());
      StoreGraphProps(plot);
      break;
    case gcLabels:
      plot.SetShowLabels(!plot.ShowLabels());
      StoreGraphProps(plot);
      break;
    case gcLogScale:
      plot.SetLogPlot(!plot.IsLogPlot());
      StoreGraphProps(plot);
      break;
    case gcLabelPoints:
    case gcUnlabelPoints:
      LabelSelectedPoints(plot, command == gcLabelPoints);
      break;
    case gcCopyGraph:
      CopyGraph(plot);
      break;
    case gcHidePoints:
    case gcUnhidePoints:
      HidePointsInSelection(plot, command == gcUnhidePoints);
      break;
    case gcCopyData: {
      const std::string text = ResultGraphText(ResultGraphIndex(plot), rtClipboard);
      // Nothing reaches the clipboard when the result graph yields no text.
      if (!text.empty()) ws_.SetClipboardText(text);
      break;
    }
    case gcExcludeLine:
      ToggleCurrentInjection(plot);
      break;
    case gcProperties:
      GraphPropertiesClick(plot);
      break;
    default:
      break;
  }
}

void TMainForm::LabelSelectedPoints(TPlot& plot, bool on) {
  // A result graph labels its own entries of stage 12, and the labels go
  // into stage 0 too, from which every run of the page takes them back.
  const int resultGraph = ResultGraphIndex(plot);
  // The plot counts as a result graph only when its index lies inside ResultData.Graphs. Only then
  // does it work on the result stage; otherwise it works on the stage it is bound to.
  const bool result = resultGraph >= 0 && resultGraph < static_cast<int>(ResultData.Graphs.size());
  const int stage = result ? stResult : GraphStage(plot);
  if (stage < 0 || !Experiment.StageExists(stage)) return;
  const double x1 = std::min(plot.SelX1(), plot.SelX2()), x2 = std::max(plot.SelX1(), plot.SelX2());
  const double y1 = std::min(plot.SelY1(), plot.SelY2()), y2 = std::max(plot.SelY1(), plot.SelY2());
  // The two corners are ordered first. A selection with zero width or zero height labels nothing.
  // For example, a drag from x 5 to x 2 becomes x1 2 and x2 5.
  if (x1 == x2 || y1 == y2) return;
  // A filter of 0 lets every flow cell pass. An analyte index of 0 or below lets every analyte
  // pass.
  const int f = FlowCellFilter();
  const int a = AnalyteListBox.ItemIndex() > 0 ? AnalyteListBox.ItemIndex() : 0;
  TCurveSet& set = Experiment.Stage(stage);
  const auto passes = [&](int c) {
    const int r = set.SourceCurve[static_cast<std::size_t>(c)];
    if (r < 0 || r >= static_cast<int>(Experiment.CurveInfo.size())) return false;
    const TCurveInfo& info = Experiment.CurveInfo[static_cast<std::size_t>(r)];
    return (f == 0 || f == info.FlowCell) && (a == 0 || a == info.Analyte);
  };
  const auto inside = [&](double x, double y) { return x >= x1 && x <= x2 && y >= y1 && y <= y2; };
  const auto setBit = [on](TPointFlags& flags, TPointFlags bit) { flags = on ? (flags | bit) : (flags & ~bit); };
  const int current = plot.CurrCurve();
  const std::vector<TCurveFlags>* own = result ? &ResultData.Graphs[static_cast<std::size_t>(resultGraph)].Flags : nullptr;
  // A result graph reads its own per-graph curve flags instead of the stage's flags. If their
  // count differs from the stage's curve count, nothing is labelled.
  if (own && own->size() != static_cast<std::size_t>(set.CurveCount)) return;
  const bool boundKind = plot.IsKdPlot() || plot.IsTrendPlot();
  // Result curves below SensorgramEnd are sensorgrams, and those from it on are bound rows. Kd and
  // trend result graphs walk [k0, CurveCount), and other result graphs walk [0, k0). With
  // SensorgramEnd 8 and 12 curves, a Kd graph visits curves 8 to 11.
  const int k0 = std::clamp(ResultData.SensorgramEnd, 0, set.CurveCount);
  TCurveSet& raw = Experiment.Stage(stRaw);
  const auto rawCurve = [&](int c) {
    const int r = set.SourceCurve[static_cast<std::size_t>(c)];
    return r >= 0 && r < raw.CurveCount ? r : -1;
  };
  for (int c = result && boundKind ? k0 : 0; c < (result && !boundKind ? k0 : set.CurveCount); ++c) {
    const int n = set.PointCount[static_cast<std::size_t>(c)];
    const TCurveFlags flagsOfCurve = own ? (*own)[static_cast<std::size_t>(c)] : set.CurveFlags[static_cast<std::size_t>(c)];
    // When the graph has a current curve, only that curve is labelled. Curves hidden in the graph
    // and empty curves are skipped.
    if ((current >= 0 && c != current) || (flagsOfCurve & cfHiddenInGraph) || n < 1) continue;
    const double* t = set.TimeOf(c);
    const double* r = set.ResponseOf(c);
    TPointFlags* flags = set.FlagsOf(c);
    if (plot.IsKdPlot() || plot.IsTrendPlot()) {
      // A bound point keeps its label bit in its row.
      if (set.Capacity < kBoundSlots) continue;
      // A trend graph plots against the injection number held in the flags row. A Kd graph plots
      // against log concentration on a log scale and against plain concentration otherwise.
      const double x = plot.IsTrendPlot()  ? static_cast<double>(flags[bpInjection])
                       : plot.IsLogPlot() ? t[btLogConcentration]
                                          : t[btConcentration];
      if (!inside(x, r[brMean]) || (plot.IsKdPlot() && !passes(c))) continue;
      const TPointFlags bit = plot.IsTrendPlot() ? kTrendLabelBit : kKdLabelBit;
      setBit(flags[bpLabels], bit);
      // On a result graph the label bit also goes into the raw curve's flags. That copy is what
      // survives the next run of the page.
      if (result && rawCurve(c) >= 0) setBit(raw.CurveFlags[static_cast<std::size_t>(rawCurve(c))], bit);
      continue;
    }
    if (!passes(c)) continue;
    // The index row maps each point to its raw point. The raw label is set only when that raw
    // index lies inside the raw curve.
    const std::int32_t* index = set.IndexOf(c);
    for (int k = 0; k < n; ++k) {
      if (!inside(t[k], r[k])) continue;
      setBit(flags[k], kPointLabelBit);
      const int s = result ? rawCurve(c) : -1;
      if (s >= 0 && index[k] >= 0 && index[k] < raw.PointCount[static_cast<std::size_t>(s)])
        setBit(raw.FlagsOf(s)[index[k]], kPointLabelBit);
    }
  }
  RefreshActivePage();
  plot.Invalidate();
}

// The graph is drawn at CopyWidth by CopyHeight into a fresh bitmap. If no bitmap can be made,
// nothing is copied.
void TMainForm::CopyGraph(TPlot& plot) {
  std::unique_ptr<Bitmap> bitmap = ws_.CreateBitmap(CopyWidth, CopyHeight);
  if (!bitmap) return;
  plot.PlotPicture(bitmap->Surface(), CopyWidth, CopyHeight);
  ws_.SetClipboardBitmap(*bitmap);
  // The copy left its own layout behind; the screen needs its own again.
  plot.Invalidate();
}

void TMainForm::ToggleCurrentInjection(TPlot& plot) {
  const int source = plot.CurrOriginal();
  TCurveSet& raw = Experiment.Stage(stRaw);
  if (plot.CurrCurve() < 0 || source < 0 || source >= raw.CurveCount) return;
  raw.CurveFlags[static_cast<std::size_t>(source)] ^= cfHiddenInjection;
  const int injection = Experiment.CurveInfo[static_cast<std::size_t>(source)].Injection;
  // The injection stays visible while any raw curve with the same injection number, on any flow
  // cell, is still not hidden.
  bool visible = false;
  for (int c = 0; c < raw.CurveCount; ++c)
    if (Experiment.CurveInfo[static_cast<std::size_t>(c)].Injection == injection &&
        !(raw.CurveFlags[static_cast<std::size_t>(c)] & cfHiddenInjection))
      visible = true;
  const int rows = SampleGrid.RowCount();
  if (rows > 1 && injection >= 1) {
    // Injections fill the grid column by column below one header row. With 9 grid rows, injection
    // 10 lands at column (9/8)+1 = 2 and row (9%8)+1 = 2.
    const int col = (injection - 1) / (rows - 1) + 1;
    const int row = (injection - 1) % (rows - 1) + 1;
    for (TKelvarisGrid* grid : {&SampleGrid, &InjAnalyteGrid})
      if (grid->InGrid(col, row)) grid->SetHidden(col, row, !visible);
    SampleGrid.Invalidate();
  }
  // The current curve is cleared before the chain rebuilds the stages from the changed raw flags.
  plot.SetCurve(-1);
  RunChain(stRaw);
  RefreshActivePage();
}

}  // namespace kelvaris
