/*
 * Edits the kinetic settings of one flow cell's curves and the fit's tuning. `Fill` keeps the
 * curves that have records, shows their begin, end, bulk and link slots in four grids, and records
 * every shown text. OK runs `ValidateLinks`; on a problem `mayClose_` goes false so the dialog
 * stays open. `Apply` must follow `Fill` on the same experiment. It writes back only the cells
 * whose text differs from what `Fill` showed, plus the fit flags, the common times and the tuning,
 * and it relies on `curves_` rows and the snapshots lining up one for one.
 */
#include "app/kinetics_options_dialog.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "app/help_file.h"
#include "model/experiment.h"
#include "model/numbers.h"
#include "model/sample_layout.h"

namespace kelvaris {

namespace {

std::size_t Index(int i) { return static_cast<std::size_t>(i); }

// The option boxes' form: three significant digits, lower-case exponent.
std::string Exponent(double value) {
  char text[40];
  // Three significant digits: 1e9 becomes "1.00e+09".
  std::snprintf(text, sizeof text, "%.2e", value);
  return text;
}

// Only spaces and tabs are trimmed.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A number written out in full, or `otherwise`.
double PlainNumber(std::string_view text, double otherwise) {
  // The whole trimmed text must be read by strtod, so "1e-4" is accepted but "1e-4 s" or an empty
  // box gives `otherwise`.
  const std::string s(Trimmed(text));
  if (s.empty()) return otherwise;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() ? v : otherwise;
}

int WholeNumber(std::string_view text, int otherwise) {
  text = Trimmed(text);
  int v = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars accepts no leading '+' or fraction, and it reports overflow as an error, so "+40",
  // "40.5" and a number too large for an int all give `otherwise`.
  return error == std::errc() && end == text.data() + text.size() && !text.empty() ? v : otherwise;
}

// Parallel to `kLinkHeaders`: link column `colKm + i` shows slot `kLinkSlots[i]`. The first four
// columns are shown for every model.
constexpr int kLinkSlots[] = {ksKm, ksKa, ksKd, ksRmax, ksKa2, ksKd2, ksRmax2, ksDrift};
constexpr const char* kLinkHeaders[] = {"k^m", "k^a", "k^d", "R^m", "k^a2", "k^d2", "R^m2", "drift"};

// Whether the model has the parameter of a link column.
bool ModelHas(int model, int slot) {
  // Models 1 to 3 open only the listed columns; every other model goes to `ModelUsesSlot`.
  switch (model) {
    case 1: return slot == ksKd;
    case 2: return slot == ksKa || slot == ksKd || slot == ksRmax;
    case 3: return slot == ksKm || slot == ksKa || slot == ksKd || slot == ksRmax;
    default: return ModelUsesSlot(model, slot);
  }
}

}  // namespace

TKinOptionsDlg::TKinOptionsDlg(WindowSystem& ws)
    : TDialogWindow("KinOptionsDlg", "Kinetics options"),
      BeginGrid("BeginGrid", ws),
      EndGrid("EndGrid", ws),
      BulkGrid("BulkGrid", ws),
      LinkGrid("LinkGrid", ws),
      ws_(ws) {
  // The pages are added in the order of the `Page` enum, so `pgBegin` through `pgOptions` match
  // their indices.
  for (const char* caption : {"Begin", "End", "Bulk RI", "Link", "Options"}) Pages.AddPage(caption, caption);
  Pages.SetActivePageIndex(pgBegin);
  for (RadioGroup* group : {&BeginGroup, &EndGroup}) group->SetItems({"All", "Separate"});
  BeginFitCheck.SetCaption("Fit");
  EndFitCheck.SetCaption("Fit");
  BeginGroup.OnClick = [this] { GroupClick(BeginGroup, BeginBox, BeginFitCheck, BeginGrid); };
  EndGroup.OnClick = [this] { GroupClick(EndGroup, EndBox, EndFitCheck, EndGrid); };
  RateLimitBox.SetCaption("Rate upper limit");
  ChisqChangeBox.SetCaption("End chisq change");
  MaxIterBox.SetCaption("Max number iterations");
  UpdateBox.SetCaption("Update display (cycles)");
  RestartCheck.SetCaption("Restart if stalled");
  PercentRmaxCheck.SetCaption("Display as % Rmax");
  ZeroConcCheck.SetCaption("Show zero conc curves");
  FixButton.SetCaption("Fix");
  FixButton.OnClick = [this] { FixFloatClick(true); };
  FloatButton.SetCaption("Float");
  FloatButton.OnClick = [this] { FixFloatClick(false); };
  OKButton.SetCaption("OK");
  OKButton.OnClick = [this] { OKButtonClick(); };
  CancelButton.SetCaption("Cancel");
  CancelButton.OnClick = [this] { CancelButtonClick(); };
  HelpButton.SetCaption("&Help");
  HelpButton.OnClick = [this] { HelpButtonClick(); };
  for (TKelvarisGrid* grid : {&BeginGrid, &EndGrid, &BulkGrid, &LinkGrid}) {
    grid->SetFixedRows(1);
    // Every column before `colValue` is fixed: the number, the well and the curve.
    grid->SetFixedCols(colValue);
  }
  for (Control* c : std::initializer_list<Control*>{
           &Form, &Pages, &BeginGrid, &EndGrid, &BulkGrid, &LinkGrid, &BeginGroup, &EndGroup, &BeginBox, &EndBox,
           &BeginFitCheck, &EndFitCheck, &RateLimitBox, &ChisqChangeBox, &MaxIterBox, &UpdateBox, &RestartCheck,
           &PercentRmaxCheck, &ZeroConcCheck, &FixButton, &FloatButton, &OKButton, &CancelButton, &HelpButton})
    Controls.Add(*c);
  // OK and Cancel close with their results, but OK closes only while `MayClose` is true, which
  // `OKButtonClick` decides.
  AddCloseButton(OKButton, ModalResult::Ok);
  AddCloseButton(CancelButton, ModalResult::Cancel);
}

void TKinOptionsDlg::SetUpColumns(TKelvarisGrid& grid, bool link) {
  // The rows counted here exclude the header row.
  const int rows = grid.RowCount() - 1;
  grid.SetColWidth(colNumber, 32);
  grid.SetColWidth(colWell, 32);
  if (link) {
    grid.SetColWidth(colCurve, rows >= 13 ? 117 : 133);
    for (int c = colKm; c <= LastLinkColumn(); ++c) grid.SetColWidth(c, 32);
  } else {
    // Room for the scroll bar once the rows no longer fit.
    const int many = &grid == &BulkGrid ? 13 : 10;
    // The curve column narrows by 16 once the rows reach 13 on the bulk grid or 10 on the begin
    // and end grids; the link grid uses 13 rows and widths of 117 and 133.
    grid.SetColWidth(colCurve, rows >= many ? 147 : 163);
    grid.SetColWidth(colValue, 100);
  }
}

void TKinOptionsDlg::FillTimeGrid(TKelvarisGrid& grid, const char* header, const TExperiment& e, int slot) {
  grid.ClearSelection();
  grid.SetColCount(colValue + 1);
  grid.SetRowCount(static_cast<int>(curves_.size()) + 1);
  grid.ClearAll();
  grid.SetCell(colWell, 0, "Inj");
  grid.SetCell(colCurve, 0, "Curve");
  grid.SetCell(colValue, 0, header);
  for (std::size_t k = 0; k < curves_.size(); ++k) {
    const int row = static_cast<int>(k) + 1;
    // A copy, so a text filled in here is only shown and not stored.
    KineticParameter p = e.Kinetics[Index(curves_[k].raw)].slot[slot];
    if (p.text[0] == 0) p.SetText(FormatShortestWithError(p.error, p.value));
    // Row k+1 is `curves_[k]`; the number column shows the raw index plus one, and `ValidateLinks`
    // and the link cells use that same number.
    grid.SetCell(colNumber, row, std::to_string(curves_[k].raw + 1));
    grid.SetCell(colWell, row, curves_[k].well);
    grid.SetCell(colCurve, row, curves_[k].curve);
    grid.SetCell(colValue, row, p.text);
    // A fixed-looking cell means the parameter is not fitted.
    grid.SetFitFixed(colValue, row, !p.fit);
  }
  SetUpColumns(grid, false);
}

void TKinOptionsDlg::Fill(TExperiment& e, int flowCell, const std::vector<KineticOptionsCurve>& curves,
                          const FitControl& control, const KineticFitOptions& options) {
  flowCell_ = flowCell;
  curves_ = curves;
  // A fresh fill may always close until OK finds a link problem.
  mayClose_ = true;
  std::vector<TCurveKinetics>& records = e.KineticRecords();
  // Only curves that have a record.
  std::erase_if(curves_, [&](const KineticOptionsCurve& c) { return c.raw < 0 || Index(c.raw) >= records.size(); });
  // An empty text shows the value first.
  for (const KineticOptionsCurve& c : curves_)
    for (int slot : {ksStart, ksStop, ksJump}) {
      KineticParameter& p = records[Index(c.raw)].slot[slot];
      // Unlike in `FillTimeGrid`, this writes the text into the record, so the text shown and the
      // one recorded are the same.
      if (p.text[0] == 0) p.SetText(FormatShortestWithError(p.error, p.value));
    }
  FillTimeGrid(BeginGrid, "Begin inj", e, ksStart);
  FillTimeGrid(EndGrid, "End inj", e, ksStop);
  FillTimeGrid(BulkGrid, "Inj baseline", e, ksJump);

  linkColumns_ = 4;
  for (const KineticOptionsCurve& c : curves_)
    if (records[Index(c.raw)].model >= kmHeterogeneous) linkColumns_ = static_cast<int>(std::size(kLinkSlots));
  LinkGrid.ClearSelection();
  LinkGrid.SetColCount(LastLinkColumn() + 1);
  LinkGrid.SetRowCount(static_cast<int>(curves_.size()) + 1);
  LinkGrid.ClearAll();
  LinkGrid.SetCell(colWell, 0, "Inj");
  LinkGrid.SetCell(colCurve, 0, "Curve");
  for (int k = 0; k < linkColumns_; ++k) LinkGrid.SetCell(colKm + k, 0, kLinkHeaders[k]);
  for (std::size_t k = 0; k < curves_.size(); ++k) {
    const int row = static_cast<int>(k) + 1;
    const TCurveKinetics& r = records[Index(curves_[k].raw)];
    LinkGrid.SetCell(colNumber, row, std::to_string(curves_[k].raw + 1));
    LinkGrid.SetCell(colWell, row, curves_[k].well);
    LinkGrid.SetCell(colCurve, row, curves_[k].curve);
    for (int i = 0; i < linkColumns_; ++i) {
      const KineticParameter& p = r.slot[kLinkSlots[i]];
      // A link is shown as the one-based number of its target curve, and an empty cell means no
      // link.
      LinkGrid.SetCell(colKm + i, row, p.linked ? std::to_string(p.linkTarget + 1) : "");
      // Columns the row's model lacks are blocked; `ValidateLinks` and `Apply` skip blocked cells.
      LinkGrid.SetBlocked(colKm + i, row, !ModelHas(r.model, kLinkSlots[i]));
    }
  }
  SetUpColumns(LinkGrid, true);
  // Texts are gathered row by row, then column by column, so the link cell at row r and column c
  // sits at index (r-1) × `linkColumns_` + (c - `colKm`). `Apply` uses the same index.
  auto shown = [](const TKelvarisGrid& grid, int first, int last) {
    std::vector<std::string> texts;
    for (int row = 1; row < grid.RowCount(); ++row)
      for (int c = first; c <= last; ++c) texts.push_back(grid.Cell(c, row));
    return texts;
  };
  shownBegin_ = shown(BeginGrid, colValue, colValue);
  shownEnd_ = shown(EndGrid, colValue, colValue);
  shownBulk_ = shown(BulkGrid, colValue, colValue);
  shownLinks_ = shown(LinkGrid, colKm, LastLinkColumn());

  // `flowCell` must index `e.Ligands` here; it is not checked.
  const TLigand& ligand = e.Ligands[Index(flowCell)];
  BeginBox.SetText(FormatNumber("", ligand.InjectionBegin));
  EndBox.SetText(FormatNumber("", ligand.InjectionEnd));
  // These snapshots let `Apply` set `TimesSet` only when a common time's text was changed.
  shownBeginBox_ = BeginBox.Text();
  shownEndBox_ = EndBox.Text();
  BeginFitCheck.SetChecked(ligand.FitBegin);
  EndFitCheck.SetChecked(ligand.FitEnd);
  // Index 0, "All", means the flow cell's common time is used.
  BeginGroup.SetItemIndex(ligand.BeginCommon ? 0 : 1);
  EndGroup.SetItemIndex(ligand.EndCommon ? 0 : 1);
  // Run once so the boxes and grids start enabled to match the stored choice.
  GroupClick(BeginGroup, BeginBox, BeginFitCheck, BeginGrid);
  GroupClick(EndGroup, EndBox, EndFitCheck, EndGrid);

  RateLimitBox.SetText(Exponent(control.rateUpperLimit));
  ChisqChangeBox.SetText(Exponent(control.endChisqChange));
  MaxIterBox.SetText(std::to_string(control.maxIterations));
  UpdateBox.SetText(std::to_string(control.displayInterval));
  RestartCheck.SetChecked(options.restartIfStalled);
  PercentRmaxCheck.SetChecked(options.displayPercentRmax);
  ZeroConcCheck.SetChecked(options.showZeroConc);
  // The dialog always opens on the Begin page.
  Pages.SetActivePageIndex(pgBegin);
}

void TKinOptionsDlg::GroupClick(RadioGroup& group, EditBox& box, CheckBox& check, TKelvarisGrid& grid) {
  // "All" works with the common time, "Separate" with the grid.
  const bool all = group.ItemIndex() == 0;
  // The common box and its Fit check are enabled only for "All", and the grid only for "Separate".
  box.SetEnabled(all);
  check.SetEnabled(all);
  grid.SetEnabled(!all);
}

std::string TKinOptionsDlg::ValidateLinks() const {
  // Finds a curve's row by the one-based number in its first column, or returns -1.
  auto rowOf = [&](int curveNumber) {
    for (int row = 1; row < LinkGrid.RowCount(); ++row)
      if (ReadWholeNumber(LinkGrid.Cell(colNumber, row)) == curveNumber) return row;
    return -1;
  };
  for (int row = 1; row < LinkGrid.RowCount(); ++row) {
    const std::string& own = LinkGrid.Cell(colNumber, row);
    for (int col = colKm; col <= LastLinkColumn(); ++col) {
      if (LinkGrid.GetBlocked(col, row) || Trimmed(LinkGrid.Cell(col, row)).empty()) continue;
      const int target = ReadWholeNumber(LinkGrid.Cell(col, row));
      // For example, curve 3 with "3" in a cell gives "Curve is linked to itself (3)".
      if (target == ReadWholeNumber(own)) return "Curve is linked to itself (" + own + ")";
      const int targetRow = rowOf(target);
      if (targetRow < 0) return "Link value not a listed curve (" + own + ")";
      // Only the target's cell in the same column is checked, so a chain through one parameter is
      // refused while links in other columns do not matter.
      if (!Trimmed(LinkGrid.Cell(col, targetRow)).empty()) return "Target of link should not be linked (" + own + ")";
    }
  }
  return "";
}

void TKinOptionsDlg::OKButtonClick() {
  const std::string problem = ValidateLinks();
  mayClose_ = problem.empty();
  // With no problem, the close goes ahead.
  if (mayClose_) return;
  // Shows the Link page so the offending row is in view, while `mayClose_` stays false and keeps
  // the dialog open.
  Pages.SetActivePageIndex(pgLink);
  ws_.MessageBox(problem, "Link error", MsgButtons::Ok, MsgIcon::None);
}

void TKinOptionsDlg::HelpButtonClick() { ws_.ShowHelp(kHelpFile, kHelpTopic); }

void TKinOptionsDlg::FixFloatClick(bool fixed) {
  TKelvarisGrid* grid = nullptr;
  // Only the three time pages hold fixable values; on the Link or Options page nothing happens.
  switch (Pages.ActivePageIndex()) {
    case pgBegin: grid = &BeginGrid; break;
    case pgEnd: grid = &EndGrid; break;
    case pgBulk: grid = &BulkGrid; break;
    default: return;
  }
  for (int row = 1; row < grid->RowCount(); ++row)
    if (grid->GetSelected(colValue, row)) grid->SetFitFixed(colValue, row, fixed);
  grid->Invalidate();
}

void TKinOptionsDlg::Apply(TExperiment& e, FitControl& control, KineticFitOptions& options) const {
  // The tuning is taken on every call, with these fallbacks when a box cannot be read: 1e9, 1e-4,
  // 40 iterations and 1 cycle.
  control.rateUpperLimit = PlainNumber(RateLimitBox.Text(), 1e9);
  control.endChisqChange = PlainNumber(ChisqChangeBox.Text(), 1e-4);
  control.maxIterations = WholeNumber(MaxIterBox.Text(), 40);
  control.displayInterval = WholeNumber(UpdateBox.Text(), 1);
  options.restartIfStalled = RestartCheck.Checked();
  options.displayPercentRmax = PercentRmaxCheck.Checked();
  options.showZeroConc = ZeroConcCheck.Checked();
  // With a flow cell out of range only the tuning and options are taken.
  if (flowCell_ < 0 || Index(flowCell_) >= e.Ligands.size()) return;

  TLigand& ligand = e.Ligands[Index(flowCell_)];
  ligand.BeginCommon = BeginGroup.ItemIndex() == 0;
  ligand.EndCommon = EndGroup.ItemIndex() == 0;
  if (ligand.BeginCommon) {
    // An unreadable common time keeps the previous value.
    ligand.InjectionBegin = ParseNumber(BeginBox.Text(), ligand.InjectionBegin);
    ligand.FitBegin = BeginFitCheck.Checked();
    // `TimesSet` becomes 1 only when the box text differs from what `Fill` showed.
    if (BeginBox.Text() != shownBeginBox_) ligand.TimesSet = 1;
  }
  if (ligand.EndCommon) {
    ligand.InjectionEnd = ParseNumber(EndBox.Text(), ligand.InjectionEnd);
    ligand.FitEnd = EndFitCheck.Checked();
    if (EndBox.Text() != shownEndBox_) ligand.TimesSet = 1;
  }

  std::vector<TCurveKinetics>& records = e.KineticRecords();
  for (std::size_t k = 0; k < curves_.size(); ++k) {
    // Cannot trip after `Fill` unless the records shrank since.
    if (Index(curves_[k].raw) >= records.size()) continue;
    TCurveKinetics& r = records[Index(curves_[k].raw)];
    const int row = static_cast<int>(k) + 1;
    // A changed text becomes the slot's text and value; the cell's state
    // its fit flag.
    auto take = [&](const TKelvarisGrid& grid, const std::vector<std::string>& shown, int slot, bool fitFlag) {
      KineticParameter& p = r.slot[slot];
      const std::string& text = grid.Cell(colValue, row);
      // Only a changed text replaces the slot's text and value, and an unreadable one gives a
      // value of 0.
      if (k < shown.size() && text != shown[k]) {
        p.SetText(text);
        p.value = ParseNumber(text, 0);
      }
      // The fit flag is taken from the cell's fixed state even when its text is unchanged.
      if (fitFlag) p.fit = !grid.GetFitFixed(colValue, row);
    };
    // Per-curve times are taken only for "Separate", since with "All" the grid was disabled.
    if (!ligand.BeginCommon) take(BeginGrid, shownBegin_, ksStart, true);
    if (!ligand.EndCommon) take(EndGrid, shownEnd_, ksStop, true);
    // The bulk value is taken for every curve, but its fit flag is left alone for model 1.
    take(BulkGrid, shownBulk_, ksJump, r.model != 1);

    for (int i = 0; i < linkColumns_; ++i) {
      const int col = colKm + i;
      // For example, with 4 link columns, row k 2 and column i 1 give snapshot index 9.
      const std::size_t shownAt = k * static_cast<std::size_t>(linkColumns_) + static_cast<std::size_t>(i);
      const std::string& text = LinkGrid.Cell(col, row);
      // Only unblocked cells whose text changed are taken.
      if (LinkGrid.GetBlocked(col, row) || (shownAt < shownLinks_.size() && text == shownLinks_[shownAt])) continue;
      // The one-based text becomes a zero-based raw index; a result below zero clears the link.
      const int target = ReadWholeNumber(text) - 1;
      // The parameters that go with a link follow it.
      std::vector<int> slots{kLinkSlots[i]};
      // For model 1 a kd link also links ka, km and Rmax. For model 2 a ka link also links km.
      if (r.model == 1 && kLinkSlots[i] == ksKd) slots = {ksKd, ksKa, ksKm, ksRmax};
      if (r.model == 2 && kLinkSlots[i] == ksKa) slots = {ksKa, ksKm};
      for (int slot : slots) {
        KineticParameter& p = r.slot[slot];
        p.linked = target >= 0;
        // An unlinked parameter points at its own curve's raw index.
        p.linkTarget = target >= 0 ? target : curves_[k].raw;
        p.linkSet = 1;
      }
    }
  }
}

}  // namespace kelvaris
