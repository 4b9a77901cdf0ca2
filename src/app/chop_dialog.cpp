/*
 * Drives the "Chop cycle" dialog around its plot. Open points the plot at the caller's raw curve
 * arrays and Release unbinds it before the pointer vectors are emptied. Between the two, the
 * buttons, the popup menu and a double click add or remove cut marks and zoom, and Idle resets the
 * buttons' enabled states after each action. The scroll bars map the shown window onto
 * 0..kScrollRange steps of the data left outside it: ZoomInClick sets that mapping and the two
 * scroll handlers invert it.
 */
#include "app/chop_dialog.h"

#include <algorithm>
#include <cmath>

#include "model/flags.h"

namespace kelvaris {

namespace {

// Tags start at 1, so the separator's tag 0 matches no command.
enum ChopMenuCommand : int { cmZoomIn = 1, cmZoomOut, cmCut, cmRemoveCut };

// 1e6 * part / whole rounded up, as a scroll bar takes it; held to the
// bar's range (a zoomed range can be a tiny part of the data).
int ScrollSteps(double part, double whole) {
  // Example: part 20, whole 80 gives ceil(250000.5) = 250001 steps.
  const double v = std::ceil(1e6 * part / whole + 0.5);
  return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(TChopDialog::kScrollRange)));
}

}  // namespace

TChopDialog::TChopDialog() : TDialogWindow("ChopDialog", "Chop cycle") {
  for (ScrollBar* bar : {&HorzScrollBar, &VertScrollBar}) {
    bar->SetRange(0, kScrollRange);
    bar->SetVisible(false);
  }
  HorzScrollBar.OnChange = [this] { HorzScrollChange(); };
  VertScrollBar.OnChange = [this] { VertScrollChange(); };
  AddCutButton.SetHint("Add cut");
  RemoveCutButton.SetHint("Remove cut");
  ZoomInButton.SetHint("Zoom in");
  ZoomOutButton.SetHint("Zoom out");
  AddCutButton.OnClick = [this] { AddCutClick(); };
  RemoveCutButton.OnClick = [this] { RemoveCutClick(); };
  ZoomInButton.OnClick = [this] { ZoomInClick(); };
  ZoomOutButton.OnClick = [this] { ZoomOutClick(); };
  OKButton.SetCaption("OK");
  CancelButton.SetCaption("Cancel");
  ChopPopup.OnPopup = [this] { ChopPopupPopup(); };
  ChopPopup.OnClick = [this](int index) { ChopPopupClick(index); };
  // A double click puts a cut mark and keeps the curves as they are shown.
  ChopPlot.OnDoubleClick = [this](TPlot& plot, int) {
    plot.AddChop();
    return false;
  };
  for (Control* c : std::initializer_list<Control*>{&Form, &ChopPlot, &HorzScrollBar, &VertScrollBar, &AddCutButton,
                                                      &RemoveCutButton, &ZoomInButton, &ZoomOutButton, &OKButton,
                                                      &CancelButton, &ChopPopup})
    Controls.Add(*c);
  AddCloseButton(OKButton, ModalResult::Ok);
  AddCloseButton(CancelButton, ModalResult::Cancel);
}

// This runs before any member is destroyed. The pointer vectors are declared after the plot and so
// are destroyed before it, and the plot must let go of them first.
TChopDialog::~TChopDialog() { ChopPlot.Unbind(); }

void TChopDialog::Open(const TCurveSet& raw, const std::vector<bool>& selected) {
  const int n = raw.CurveCount;
  // The vectors are sized before SetDataPtrs takes their data pointers. Resizing them while the
  // plot is bound could move that storage.
  time_.assign(static_cast<std::size_t>(n), nullptr);
  response_.assign(static_cast<std::size_t>(n), nullptr);
  pointFlags_.assign(static_cast<std::size_t>(n), nullptr);
  curveFlags_.assign(static_cast<std::size_t>(n), 0);
  for (int c = 0; c < n; ++c) {
    time_[static_cast<std::size_t>(c)] = raw.TimeOf(c);
    response_[static_cast<std::size_t>(c)] = raw.ResponseOf(c);
    pointFlags_[static_cast<std::size_t>(c)] = raw.FlagsOf(c);
    // A curve past the end of `selected` counts as unselected and is hidden.
    const bool shown = c < static_cast<int>(selected.size()) && selected[static_cast<std::size_t>(c)];
    // The flags are copied into curveFlags_, so clearing the highlight and adding the hidden flag
    // leaves raw.CurveFlags as it was.
    curveFlags_[static_cast<std::size_t>(c)] =
        (raw.CurveFlags[static_cast<std::size_t>(c)] & ~cfHighlighted) | (shown ? 0u : cfHiddenInGraph);
  }
  ChopPlot.ClearFlags();
  ChopPlot.SetDataPtrs(n, response_.data(), time_.data(), pointFlags_.data(), curveFlags_.data(),
                       raw.PointCount.data(), raw.SourceCurve.data(), nullptr);
  for (ScrollBar* bar : {&HorzScrollBar, &VertScrollBar}) {
    bar->SetVisible(false);
    bar->SetPosition(0);
  }
  Idle();
}

void TChopDialog::Release() {
  // The plot is unbound before the vectors it reads are cleared.
  ChopPlot.ClearChop();
  ChopPlot.Unbind();
  time_.clear();
  response_.clear();
  pointFlags_.clear();
  curveFlags_.clear();
}

std::vector<double> TChopDialog::CutTimes() const {
  std::vector<double> times;
  for (int k = 0; k < ChopPlot.GetChopCount(); ++k) times.push_back(ChopPlot.GetChopData(k).x);
  // The plot returns the marks in its own order; ChopCurves needs them ascending.
  std::sort(times.begin(), times.end());
  return times;
}

void TChopDialog::Idle() {
  ZoomInButton.SetEnabled(ChopPlot.CanZoom());
  ZoomOutButton.SetEnabled(ChopPlot.IsZoomed());
  // Add cut is enabled only while SelX1() is non-negative. Remove cut uses the same test as Zoom
  // in.
  AddCutButton.SetEnabled(ChopPlot.SelX1() >= 0);
  RemoveCutButton.SetEnabled(ChopPlot.CanZoom());
}

void TChopDialog::AddCutClick() {
  ChopPlot.AddChop();
  Idle();
}

void TChopDialog::RemoveCutClick() {
  ChopPlot.RemoveChop();
  Idle();
}

void TChopDialog::ZoomInClick() {
  HorzScrollBar.SetVisible(true);
  VertScrollBar.SetVisible(true);
  ChopPlot.SetZoomed(true);
  double dxmin, dxmax, dymin, dymax, xmin, xmax, ymin, ymax;
  ChopPlot.GetMinMax(dxmin, dxmax, dymin, dymax);
  ChopPlot.GetScale(xmin, xmax, ymin, ymax);
  const double w = xmax - xmin;
  // r is how far the window can slide: the data width less the shown width.
  const double r = (dxmax - dxmin) - w;
  // When the shown width covers the data (r below 1e-6), both bars keep their earlier steps and
  // position. The vertical bar is set only when the horizontal one is.
  if (r >= 1e-6) {
    // Example: data x 0..100 shown at 20..40 gives w 20 and r 80. That makes a page of 250001
    // steps, a small step of 25000 and a position of ScrollSteps(20, 80) = 250001.
    const int page = std::max(ScrollSteps(w, r), 1);
    HorzScrollBar.SetSteps(page, std::max(page / 10, 1));
    HorzScrollBar.SetPosition(ScrollSteps(xmin - dxmin, r));
    const double h = ymax - ymin;
    const double rv = (dymax - dymin) - h;
    if (rv >= 1e-6) {
      const int vpage = std::max(ScrollSteps(h, rv), 1);
      VertScrollBar.SetSteps(vpage, std::max(vpage / 10, 1));
      // Counted from the top: a window resting on the highest responses gives 1000001, clamped to
      // kScrollRange, and so position 0.
      VertScrollBar.SetPosition(kScrollRange - ScrollSteps(ymin - dymin, rv));
    }
  }
  Idle();
}

void TChopDialog::ZoomOutClick() {
  HorzScrollBar.SetVisible(false);
  VertScrollBar.SetVisible(false);
  ChopPlot.SetZoomed(false);
  Idle();
}

void TChopDialog::HorzScrollChange() {
  double dxmin, dxmax, dymin, dymax, xmin, xmax, ymin, ymax;
  ChopPlot.GetMinMax(dxmin, dxmax, dymin, dymax);
  ChopPlot.GetScale(xmin, xmax, ymin, ymax);
  const double w = xmax - xmin;
  // This inverts ZoomInClick's mapping and keeps the width. Example: position 250000 over data
  // 0..100 with width 20 gives x0 = 250000 * 80 * 1e-6 = 20.
  const double x0 = dxmin + HorzScrollBar.Position() * (dxmax - dxmin - w) * 1e-6;
  ChopPlot.SetScaleX(x0, x0 + w);
  ChopPlot.Invalidate();
}

void TChopDialog::VertScrollChange() {
  // The top of the bar shows the highest responses.
  double dxmin, dxmax, dymin, dymax, xmin, xmax, ymin, ymax;
  ChopPlot.GetMinMax(dxmin, dxmax, dymin, dymax);
  ChopPlot.GetScale(xmin, xmax, ymin, ymax);
  const double h = ymax - ymin;
  const double y0 = dymin + (kScrollRange - VertScrollBar.Position()) * (dymax - dymin - h) * 1e-6;
  ChopPlot.SetScaleY(y0, y0 + h);
  ChopPlot.Invalidate();
}

void TChopDialog::ChopPopupPopup() {
  // The menu is rebuilt at each popup so the zoom items follow the plot. Cut and Remove cut are
  // enabled whatever its state, unlike their buttons.
  ChopPopup.Clear();
  const struct {
    const char* caption;
    int tag;
    bool enabled;
  } items[] = {{"Zoom in", cmZoomIn, ChopPlot.CanZoom()},
               {"Zoom out", cmZoomOut, ChopPlot.IsZoomed()},
               {"-", 0, true},
               {"Cut", cmCut, true},
               {"Remove cut", cmRemoveCut, true}};
  for (const auto& i : items) {
    Menu::Item m;
    m.caption = i.caption;
    m.tag = i.tag;
    m.enabled = i.enabled;
    ChopPopup.Add(std::move(m));
  }
}

void TChopDialog::ChopPopupClick(int index) {
  // An index outside the menu and a disabled item do nothing. The separator's tag 0 reaches the
  // default case.
  if (index < 0 || index >= static_cast<int>(ChopPopup.Items().size())) return;
  const Menu::Item& item = ChopPopup.Items()[static_cast<std::size_t>(index)];
  if (!item.enabled) return;
  switch (item.tag) {
    case cmZoomIn: ZoomInClick(); break;
    case cmZoomOut: ZoomOutClick(); break;
    case cmCut: AddCutClick(); break;
    case cmRemoveCut: RemoveCutClick(); break;
    default: break;
  }
}

}  // namespace kelvaris
