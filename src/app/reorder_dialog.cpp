/*
 * Lists each raw curve's old injection and flow cell beside editable copies of them, and checks
 * the typed numbers before the dialog may close. Fill resets mayClose_. OKButtonClick runs
 * Validate and keeps the dialog open with a message while any check fails. Cancel always lets it
 * close. The caller then reads the new numbers through NewInjection and NewFlowCell.
 */
#include "app/reorder_dialog.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "model/sample_layout.h"

namespace kelvaris {

TReorderDialog::TReorderDialog(WindowSystem& ws)
    : TDialogWindow("ReorderDialog", "Reorder"), Grid("ReorderGrid", ws), ws_(ws) {
  Grid.SetColCount(kColumns);
  Grid.SetRowCount(2);
  // One header row; the curve number and the two old columns stay fixed.
  Grid.SetFixedRows(1);
  Grid.SetFixedCols(3);
  Grid.SetDefaultColWidth(54);
  OKButton.SetCaption("OK");
  OKButton.OnClick = [this] { OKButtonClick(); };
  CancelButton.SetCaption("Cancel");
  CancelButton.OnClick = [this] { CancelButtonClick(); };
  HelpButton.SetCaption("&Help");
  HelpButton.OnClick = [this] { HelpButtonClick(); };
  // C copies the selected cells and V pastes into the selection.
  Grid.OnControlKey = [](TKelvarisGrid& grid, int& key, unsigned) {
    if (key == 'C') grid.CopySelected(false);
    if (key == 'V') grid.PasteSelected();
  };
  for (Control* c : std::initializer_list<Control*>{&Form, &Grid, &OKButton, &CancelButton, &HelpButton})
    Controls.Add(*c);
  AddCloseButton(OKButton, ModalResult::Ok);
  AddCloseButton(CancelButton, ModalResult::Cancel);
}

void TReorderDialog::Fill(const std::vector<TCurveInfo>& info) {
  const int n = static_cast<int>(info.size());
  Grid.ClearSelection();
  // One row per curve plus the header; with no curves only the header remains.
  Grid.SetRowCount(n + 1);
  Grid.ClearAll();
  const char* headers[kColumns] = {"Curve", "Old Inj", "Old Fc", "New Inj", "New Fc"};
  for (int c = 0; c < kColumns; ++c) Grid.SetCell(c, 0, headers[c]);
  for (int c = 0; c < n; ++c) {
    const std::string inj = std::to_string(info[c].Injection);
    const std::string fc = std::to_string(info[c].FlowCell);
    Grid.SetCell(colCurve, c + 1, std::to_string(c + 1));
    Grid.SetCell(colOldInj, c + 1, inj);
    Grid.SetCell(colOldFc, c + 1, fc);
    Grid.SetCell(colNewInj, c + 1, inj);
    Grid.SetCell(colNewFc, c + 1, fc);
  }
  mayClose_ = true;
}

int TReorderDialog::NewInjection(int curve) const { return ReadWholeNumber(Grid.Cell(colNewInj, curve + 1)); }
int TReorderDialog::NewFlowCell(int curve) const { return ReadWholeNumber(Grid.Cell(colNewFc, curve + 1)); }

std::string TReorderDialog::Validate() const {
  const int n = Grid.RowCount() - 1;
  int highest = 0;
  for (int c = 0; c < n; ++c) {
    const std::string& label = Grid.Cell(colCurve, c + 1);
    // The checks run in this order, and the first failure is the only message: each row's numbers,
    // then gaps in the injections, then duplicates.
    if (NewInjection(c) < 1) return "Invalid inj num for curve " + label;
    const int fc = NewFlowCell(c);
    if (fc < 1 || fc > 4) return "Invalid fc num for curve " + label;
    highest = std::max(highest, NewInjection(c));
  }
  std::set<int> used;
  for (int c = 0; c < n; ++c) used.insert(NewInjection(c));
  // Injections must cover 1 to the highest with no gap: new injections {1, 3} give "Inj not used:
  // 2".
  for (int k = 1; k <= highest; ++k)
    if (!used.count(k)) return "Inj not used: " + std::to_string(k);
  // The first row, in row order, that another row repeats, with the
  // earliest of its repeats.
  std::map<std::pair<int, int>, std::vector<int>> rowsOf;
  // Rows are pushed in ascending order, so rows[0] is each pair's earliest row. For example, rows
  // 0 and 2 share one pair and rows 1 and 3 another: first = 0 and second = 2, which names curves
  // 1 and 3.
  for (int c = 0; c < n; ++c) rowsOf[{NewInjection(c), NewFlowCell(c)}].push_back(c);
  int first = n, second = n;
  for (const auto& [pair, rows] : rowsOf)
    if (rows.size() > 1 && rows[0] < first) {
      first = rows[0];
      second = rows[1];
    }
  if (first < n)
    return "Duplicate entries for curves " + Grid.Cell(colCurve, first + 1) + ", " + Grid.Cell(colCurve, second + 1);
  return "";
}

void TReorderDialog::OKButtonClick() {
  const std::string failure = Validate();
  // MayClose reads this flag when the OK button closes the dialog.
  mayClose_ = failure.empty();
  if (!mayClose_) ws_.MessageBox(failure, "Reorder error", MsgButtons::Ok, MsgIcon::None);
}

void TReorderDialog::CancelButtonClick() { mayClose_ = true; }

void TReorderDialog::HelpButtonClick() { ws_.ShowHelp("Kelvaris2.chm", "dialogs/reorder_dialog.htm"); }

}  // namespace kelvaris
