// The copy menus of the plain tables and of the kinetic parameter table.
#include "app/main_form.h"
#include "table/table_copy.h"

namespace kelvaris {

namespace {

// Menu item tags start at 1. Both popups store them in Item::tag, and the click handlers dispatch
// on the tag, not on the item's position.
enum CopyCommand : int { ccCopy = 1, ccCopyNoSd, ccPaste, ccNoUnits };

}  // namespace

void TMainForm::CreateCopyMenus() {
  // The three plain tables share one popup: copyGrid_ remembers which grid was right-clicked, and
  // the popup's handlers act on that grid.
  for (TKelvarisGrid* grid : {&CompoundGrid, &LigandGrid, &KmGrid})
    grid->OnContextMenu = [this](TKelvarisGrid& g, int, int) {
      copyGrid_ = &g;
      CopyPopup.Popup();
    };
  CopyPopup.OnPopup = [this] { CopyPopupPopup(); };
  CopyPopup.OnClick = [this](int index) { CopyPopupClick(index); };
  Controls.Add(CopyPopup);
  KinGrid.OnContextMenu = [this](TKelvarisGrid&, int, int) { KinTablePopup.Popup(); };
  // The kinetic popup is rebuilt on every opening, so the "No units" tick always matches
  // KineticsNoUnits.
  KinTablePopup.OnPopup = [this] {
    KinTablePopup.Clear();
    for (auto [caption, tag] : {std::pair{"Copy", ccCopy}, std::pair{"Copy no sd", ccCopyNoSd},
                                std::pair{"Paste", ccPaste}, std::pair{"No units", ccNoUnits}}) {
      Menu::Item item;
      item.caption = caption;
      item.tag = tag;
      item.checked = tag == ccNoUnits && KineticsNoUnits;
      KinTablePopup.Add(item);
    }
  };
  KinTablePopup.OnClick = [this](int index) { KinTablePopupClick(index); };
}

void TMainForm::CopyPopupPopup() {
  CopyPopup.Clear();
  // Only KmGrid counts as a results table. There "Paste" is disabled and "No units" enabled; on
  // the other grids it is the reverse, and paste also needs text on the clipboard.
  const bool results = copyGrid_ == &KmGrid;
  for (auto [caption, tag] : {std::pair{"Copy table", ccCopy}, std::pair{"Copy no sd", ccCopyNoSd},
                              std::pair{"Paste table", ccPaste}, std::pair{"No units", ccNoUnits}}) {
    Menu::Item item;
    item.caption = caption;
    item.tag = tag;
    if (tag == ccPaste) item.enabled = !results && ws_.HasClipboardText();
    if (tag == ccNoUnits) {
      item.enabled = results;
      item.checked = results && AffinityNoUnits;
    }
    CopyPopup.Add(item);
  }
}

void TMainForm::CopyPopupClick(int index) {
  // A click before any grid was chosen, an index out of range, or a disabled item does nothing.
  if (!copyGrid_ || index < 0 || index >= static_cast<int>(CopyPopup.Items().size())) return;
  const Menu::Item& item = CopyPopup.Items()[static_cast<std::size_t>(index)];
  if (!item.enabled) return;
  TKelvarisGrid& grid = *copyGrid_;
  switch (item.tag) {
    case ccCopy:
    case ccCopyNoSd:
      ws_.SetClipboardText(PlainTableText(grid, item.tag == ccCopyNoSd));
      break;
    case ccPaste: {
      // The clipboard is checked again, since it may have changed after the menu was built.
      if (!ws_.HasClipboardText()) return;
      PastePlainTable(grid, ws_.ClipboardText());
      grid.Invalidate();
      if (&grid == &CompoundGrid) {
        // The analyte filter follows the names, keeping its choice.
        const int keep = AnalyteListBox.ItemIndex();
        RebuildAnalyteList();
        if (keep >= 0 && keep < AnalyteListBox.Count()) AnalyteListBox.SetItemIndex(keep);
        // Only a paste into CompoundGrid marks the sample table as edited.
        Experiment.SampleTableEdited = true;
      }
      break;
    }
    case ccNoUnits:
      // The toggle applies to the results table as a whole, and only an open Fit page is redrawn
      // at once.
      AffinityNoUnits = !AffinityNoUnits;
      if (Pages.ActivePageIndex() == pgFit) RefreshActivePage();
      break;
    default:
      break;
  }
}

}  // namespace kelvaris
