/*
 * Each undo entry puts a value back through its own control, so that control's handler runs as it
 * would for the user. TUndoList keeps the entries and a cursor. Each Record call first drops every
 * entry at or after the cursor, unless an entry is being applied. It then either merges the new
 * text into the newest open entry with the same control, page, cells and stage, or closes that
 * entry and appends a new one at the end. OnChange is called after every change to the entries or
 * the cursor.
 */
#include "app/undo.h"

#include <algorithm>

#include "model/sample_layout.h"

namespace kelvaris {

void TUndoEdit::Put(const std::string& text) {
  // As if the user had typed it, so that the box's handler reacts.
  box_.SetModified(true);
  // When the text is unchanged, OnChange is called directly, so the handler still runs.
  if (box_.Text() != text) {
    box_.UserSetText(text);
  } else if (box_.OnChange) {
    box_.OnChange();
  }
}

void TUndoGrid::Put(const std::string& text) {
  // Editing is switched off while the cells are written and restored afterwards, whatever it was
  // before.
  const bool editing = grid_.EditingAllowed();
  grid_.SetEditingAllowed(false);
  for (int row = cells.firstRow; row <= cells.lastRow; ++row)
    for (int col = cells.firstCol; col <= cells.lastCol; ++col) {
      // A cell outside the grid is skipped, but the other cells are still written.
      if (!grid_.InGrid(col, row)) continue;
      const std::string before = grid_.Cell(col, row);
      grid_.SetCell(col, row, text);
      // Each cell is reported as its own one-cell range with its own old text; rows 2 to 3 of
      // column 1 give two calls.
      if (grid_.OnCellChange) grid_.OnCellChange(grid_, col, row, col, row, before, text);
    }
  grid_.SetEditingAllowed(editing);
  grid_.Invalidate();
}

void TUndoUpDown::Put(const std::string& text) { upDown_.SetPosition(ReadWholeNumber(text)); }

bool TUndoList::BeginRecord() {
  if (Applying()) return false;
  // With 5 entries and the cursor at 3, entries 3 and 4 are erased.
  items_.erase(items_.begin() + cursor_, items_.end());
  return true;
}

bool TUndoList::Merge(const Control* control, int page, const UndoCells& cells, int stage,
                      const std::string& newText) {
  // Only the last entry can take a merge, so a run of typing in one box makes a single entry until
  // that entry is closed.
  if (items_.empty() || !items_.back()->CanMerge(control, page, cells, stage)) return false;
  items_.back()->SetNewText(newText);
  Changed();
  return true;
}

void TUndoList::Append(std::unique_ptr<TUndoItem> item) {
  // Closing the previous entry stops later changes from merging into anything but the new entry.
  if (!items_.empty()) items_.back()->Close();
  items_.push_back(std::move(item));
  cursor_ = Count();
  Changed();
}

void TUndoList::RecordEdit(EditBox& box, int page, const std::string& newText, const std::string& oldText,
                           int stage) {
  if (!BeginRecord() || Merge(&box, page, {}, stage, newText)) return;
  Append(std::make_unique<TUndoEdit>(box, page, stage, oldText, newText));
}

void TUndoList::RecordGrid(TKelvarisGrid& grid, int page, UndoCells cells, const std::string& newText,
                           const std::string& oldText, int stage) {
  if (!BeginRecord() || Merge(&grid, page, cells, stage, newText)) return;
  Append(std::make_unique<TUndoGrid>(grid, page, stage, cells, oldText, newText));
}

void TUndoList::RecordUpDown(UpDown& upDown, int page, int newPosition, int oldPosition, int stage) {
  if (!BeginRecord() || Merge(&upDown, page, {}, stage, std::to_string(newPosition))) return;
  Append(std::make_unique<TUndoUpDown>(upDown, page, stage, oldPosition, newPosition));
}

void TUndoList::RecordCheck(CheckBox& box, int page, bool checked, int stage) {
  // There is no merge step, because a check entry never merges.
  if (!BeginRecord()) return;
  Append(std::make_unique<TUndoCheck>(box, page, stage, checked));
}

void TUndoList::CloseCurrent() {
  if (cursor_ > 0) items_[static_cast<std::size_t>(cursor_ - 1)]->Close();
}

void TUndoList::Clear() {
  items_.clear();
  cursor_ = 0;
  Changed();
}

void TUndoList::MoveCursor(int by) {
  // Moving from cursor 0 by -1 stays at 0, and the cursor never moves past Count().
  cursor_ = std::clamp(cursor_ + by, 0, Count());
  Changed();
}

void TUndoList::Changed() {
  if (OnChange) OnChange();
}

}  // namespace kelvaris
