// The table menu of the layout grids, their control keys, hiding and
// highlighting injections, and the reorder dialog.
#include <algorithm>

#include "app/main_form.h"
#include "app/busy_scope.h"
#include "app/reorder_dialog.h"
#include "app/units_dialog.h"
#include "model/sample_layout.h"

namespace kelvaris {

namespace {

// One row of the table menu. A caption of "-" with command 0 is a separator. key is the letter
// that GridControlKey compares with the incoming key code, and 0 means the row has no shortcut.
struct TableItem {
  const char* caption;
  int command;
  const char* shortcut;
  char key;
  bool withShift = false;  // the key needs Shift as well as Ctrl
};

// Chop and Reorder take Ctrl+Shift, so that Ctrl+P prints and Ctrl+R redoes
// in the tables as everywhere else.
constexpr TableItem kTableItems[] = {
    {"Hide ", tcHide, "Ctrl+H", 'H'},
    {"Unhide", tcUnhide, "Ctrl+U", 'U'},
    {"-", 0, "", 0},
    {"Units...", tcUnits, "Ctrl+N", 'N'},
    {"Chop...", tcChop, "Ctrl+Shift+P", 'P', true},
    {"Reorder...", tcReorder, "Ctrl+Shift+R", 'R', true},
    {"-", 0, "", 0},
    {"Fill", tcFill, "Ctrl+F", 'F'},
    {"Copy", tcCopy, "Ctrl+C", 'C'},
    {"Paste", tcPaste, "Ctrl+V", 'V'},
};

// Highlighting has a key but no menu row, so GridControlKey tests this key before it walks
// kTableItems.
constexpr int kBoldKey = 'B';

}  // namespace

// The menu is rebuilt each time it opens, so each item's enabled state reflects the data, page and
// clipboard at that moment. The tag carries the command for TablePopupClick, and separators, with
// command 0, are always enabled.
void TMainForm::TablePopupPopup() {
  TablePopup.Clear();
  for (const TableItem& item : kTableItems) {
    Menu::Item m;
    m.caption = item.caption;
    m.tag = item.command;
    m.shortcut = item.shortcut;
    m.enabled = item.command == 0 || TableCommandEnabled(item.command);
    TablePopup.Add(std::move(m));
  }
}

// Only Hide, Unhide, Chop and Paste can be disabled. Every other command returns true here, and
// its handler may still return early, for example Units without a grid that opened the menu, or
// Reorder without curves.
bool TMainForm::TableCommandEnabled(int command) const {
  switch (command) {
    case tcHide:
    case tcUnhide:
      return Experiment.DataLoaded && Experiment.StageExists(stRaw);
    case tcChop:
      return Pages.ActivePageIndex() == pgScheme;
    case tcPaste:
      return ws_.HasClipboardText();
    default:
      return true;
  }
}

// An index outside the menu does nothing. A disabled item or a separator does nothing as well.
void TMainForm::TablePopupClick(int index) {
  if (index < 0 || index >= static_cast<int>(TablePopup.Items().size())) return;
  const Menu::Item& item = TablePopup.Items()[index];
  if (item.enabled && item.tag != 0) RunTableCommand(item.tag);
}

// The grid that opened the menu takes precedence. Otherwise the active page chooses the grid. On
// any other page the result is null, and the grid commands do nothing.
TKelvarisGrid* TMainForm::TableCommandGrid() {
  if (menuGrid_) return menuGrid_;
  if (Pages.ActivePageIndex() == pgScheme) return &SampleGrid;
  if (Pages.ActivePageIndex() == pgCompound) return &InjAnalyteGrid;
  return nullptr;
}

// Items are matched on the key code alone, and the first row with that key ends the search even
// when its command is disabled. For example, R without Shift reaches the Reorder row, fails its
// withShift test, finds no other R, and the loop does nothing.
void TMainForm::GridControlKey(TKelvarisGrid&, int& key, unsigned shift) {
  if (key == kBoldKey) {
    BoldSelectedInjections();
    return;
  }
  for (const TableItem& item : kTableItems)
    if (item.key != 0 && item.key == key && (!item.withShift || (shift & ssShift))) {
      // The menu's shortcuts work whether or not the menu is open.
      if (TableCommandEnabled(item.command)) RunTableCommand(item.command);
      return;
    }
}

// Dialog and injection commands go to their own handlers. Fill, Copy and Paste act on
// TableCommandGrid's grid and do nothing without one.
void TMainForm::RunTableCommand(int command) {
  switch (command) {
    case tcReorder:
      ReorderItemClick();
      return;
    case tcHide:
      HideSelectedInjections(true);
      return;
    case tcUnhide:
      HideSelectedInjections(false);
      return;
    case tcChop:
      ChopItemClick();
      return;
    case tcUnits:
      SetConcentrationUnits();
      return;
    default:
      break;
  }
  TKelvarisGrid* grid = TableCommandGrid();
  if (!grid) return;
  // Only Fill sets SampleTableEdited and repaints here, whichever grid it filled.
  if (command == tcFill) {
    grid->FillDown();
    Experiment.SampleTableEdited = true;
    grid->Invalidate();
  }
  if (command == tcCopy) grid->CopySelected(false);
  if (command == tcPaste) grid->PasteSelected();
}

namespace {

// Calls fn(col, row, injection) for every selected, unblocked data cell.
template <typename Fn>
void ForEachSelectedInjection(const TKelvarisGrid& grid, Fn fn) {
  // Row 0 and column 0 are headers, so both loops start at 1. rows is the count of data rows,
  // which InjectionOfCell also takes. For example, RowCount 9 gives rows 1 to 8.
  const int rows = grid.RowCount() - 1;
  for (int col = 1; col < grid.ColCount(); ++col)
    for (int row = 1; row <= rows; ++row)
      if (grid.GetSelected(col, row) && !grid.GetBlocked(col, row)) fn(col, row, InjectionOfCell(col, row, rows));
}

}  // namespace

// Each chosen cell is hidden in SampleGrid and blocked in InjAnalyteGrid at the same position,
// whichever grid chose it, so the two grids stay in step. cfHiddenInjection is then set or cleared
// on every raw curve of that cell's injection.
void TMainForm::HideSelectedInjections(bool hide) {
  TKelvarisGrid* grid = TableCommandGrid();
  if (!grid || !Experiment.StageExists(stRaw)) return;
  TCurveSet& raw = Experiment.Stage(stRaw);
  ForEachSelectedInjection(*grid, [&](int col, int row, int injection) {
    if (SampleGrid.InGrid(col, row)) SampleGrid.SetHidden(col, row, hide);
    if (InjAnalyteGrid.InGrid(col, row)) InjAnalyteGrid.SetBlocked(col, row, hide);
    for (int c = 0; c < raw.CurveCount; ++c) {
      if (Experiment.CurveInfo[c].Injection != injection) continue;
      if (hide)
        raw.CurveFlags[c] |= cfHiddenInjection;
      else
        raw.CurveFlags[c] &= ~cfHiddenInjection;
    }
  });
  // The chain reruns from the raw stage, so later stages see the new flags before the page is
  // redrawn.
  RunChain(stRaw);
  grid->Invalidate();
  RefreshDataPage();
}

// Sets cfHighlighted on every raw curve of each chosen injection. This path only adds the flag and
// never clears it.
void TMainForm::BoldSelectedInjections() {
  TKelvarisGrid* grid = TableCommandGrid();
  if (!grid || !Experiment.StageExists(stRaw)) return;
  TCurveSet& raw = Experiment.Stage(stRaw);
  ForEachSelectedInjection(*grid, [&](int, int, int injection) {
    for (int c = 0; c < raw.CurveCount; ++c)
      if (Experiment.CurveInfo[c].Injection == injection) raw.CurveFlags[c] |= cfHighlighted;
  });
  RunChain(stRaw);
  grid->Invalidate();
  RefreshDataPage();
}

// Nothing happens when there are no raw curves or no dialog. Cancel leaves CurveInfo untouched. On
// OK, the first n entries take the dialog's injection and flow cell numbers.
void TMainForm::ReorderItemClick() {
  const int n = Experiment.Stage(stRaw).CurveCount;
  if (n < 1 || !reorderDialog_) return;
  TReorderDialog& dialog = *reorderDialog_;
  dialog.Fill(Experiment.CurveInfo);
  if (ws_.ShowModal(dialog.Form) != ModalResult::Ok) return;
  // highest starts at 1, so the ligand list is extended to at least 1. For example, new flow cells
  // 0, 2 and 3 give 3.
  int highest = 1;
  for (int c = 0; c < n; ++c) {
    Experiment.CurveInfo[c].Injection = dialog.NewInjection(c);
    Experiment.CurveInfo[c].FlowCell = dialog.NewFlowCell(c);
    highest = std::max(highest, Experiment.CurveInfo[c].FlowCell);
  }
  // A new flow cell number needs its entry in the ligand list.
  Experiment.ExtendLigands(highest);
  // The selectors and the sample table take the new numbering before the chain reruns on it.
  RefreshFlowCellSelectors();
  LayoutSampleTable();
  RunChain(stRaw);
  RefreshDataPage();
}

}  // namespace kelvaris

namespace kelvaris {

// Rewrites each selected, unblocked cell of the menu's grid in the unit chosen in the dialog. A
// cell whose text comes out unchanged is skipped.
void TMainForm::SetConcentrationUnits() {
  // Only a grid that opened the menu has its cells chosen for this.
  TKelvarisGrid* grid = menuGrid_;
  if (!grid || !unitsDialog_) return;
  if (ws_.ShowModal(unitsDialog_->Form) != ModalResult::Ok) return;
  // The dialog's radio index selects the unit, and the text is formatted with the system's decimal
  // separator.
  const int unit = unitsDialog_->UnitsGroup.ItemIndex();
  const char separator = ws_.DecimalSeparator();
  bool changed = false;
  for (int col = 1; col < grid->ColCount(); ++col)
    for (int row = 1; row < grid->RowCount(); ++row) {
      if (!grid->GetSelected(col, row) || grid->GetBlocked(col, row)) continue;
      const std::string old = grid->Cell(col, row);
      const std::string text = TextInUnit(old, unit, separator);
      if (text == old) continue;
      // Only the sample grid on the scheme page records undo, one single-cell entry per changed
      // cell, holding the new and old text.
      if (grid == &SampleGrid && Pages.ActivePageIndex() == pgScheme)
        UndoList.RecordGrid(*grid, pgScheme, {row, col, row, col}, text, old, stData);
      {
        // The block limits the BusyScope on Experiment to this one cell write.
        BusyScope busy(Experiment);
        grid->SetCell(col, row, text);
      }
      changed = true;
    }
  // The table is marked edited only when some cell changed. The grid is repainted and the chain
  // rerun in every case.
  if (changed) Experiment.SampleTableEdited = true;
  grid->Invalidate();
  RunChain(stRaw);
}

}  // namespace kelvaris
