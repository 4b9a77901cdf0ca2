/*
 * Stores a grid of cells, each a text and a flag word, in one row-major vector beside per-column
 * widths and per-row heights, and turns clicks, drags and keys into a selection kept as each
 * cell's gfSelected flag. Flags in row 0 mark whole columns as read-only, radio or tick columns,
 * and pressed radio buttons block the rows they leave out. A click sets the anchor and end cells,
 * DragTo grows or shrinks the rectangle between them, and MouseUp moves the anchor to the end.
 * Typed text goes through ChangeCell, which reports it through OnCellChange before writing, into
 * every selected cell that may change. Most setters raise changed_, which HasChanged reads and
 * clears, and call Notify.
 */
#include "table/kelvaris_grid.h"

#include <algorithm>
#include <numeric>

namespace kelvaris {

namespace {
// Cell returns a reference, so reads outside the grid need a string that outlives the call; this
// one serves them.
const std::string kEmpty;
}  // namespace

TKelvarisGrid::TKelvarisGrid(std::string name, WindowSystem& ws)
    : Control(std::move(name), ControlKind::Grid), ws_(ws) {
  // Resizing to the current member counts builds cells_, the width and height vectors and both
  // totals before anything reads them.
  Resize(cols_, rows_);
}

// --- size and layout ---

void TKelvarisGrid::Resize(int cols, int rows) {
  // Negative counts become 0, giving an empty cell vector.
  cols = std::max(0, cols);
  rows = std::max(0, rows);
  std::vector<CellData> cells(static_cast<std::size_t>(cols) * rows);
  // Only the overlap of the old and new shapes is kept; cells outside it are dropped, and added
  // cells start as default CellData.
  const int keepCols = std::min(cols, cols_);
  const int keepRows = std::min(rows, rows_);
  if (!cells_.empty()) {
    // The new vector is indexed row * cols + c, so growing 2 x 2 to 3 x 2 puts cell (1,1) at index
    // 4; old cells are read through At before cols_ changes.
    for (int r = 0; r < keepRows; ++r)
      for (int c = 0; c < keepCols; ++c)
        cells[static_cast<std::size_t>(r) * cols + c] = std::move(At(c, r));
  }
  cells_ = std::move(cells);
  cols_ = cols;
  rows_ = rows;
  // Existing widths and heights survive; only added columns and rows take the defaults.
  colWidths_.resize(cols, defaultColWidth_);
  rowHeights_.resize(rows, defaultRowHeight_);
  // Each column adds one for its grid line, so three columns 64 wide total 3 + 192 = 195.
  totalWidth_ = cols + std::accumulate(colWidths_.begin(), colWidths_.end(), 0);
  totalHeight_ = rows + std::accumulate(rowHeights_.begin(), rowHeights_.end(), 0);
  if (cursorCol_ >= cols_) cursorCol_ = std::max(0, cols_ - 1);
  if (cursorRow_ >= rows_) cursorRow_ = std::max(0, rows_ - 1);
  // An anchor of -1 means none, so a Shift-click does nothing until a plain click sets one.
  if (anchorCol_ >= cols_ || anchorRow_ >= rows_) anchorCol_ = -1;
  // An end of -1 is outside the grid, so ArrowKey starts from the cursor and DragTo treats the old
  // rectangle as just the anchor.
  if (endCol_ >= cols_ || endRow_ >= rows_) {
    endCol_ = -1;
    endRow_ = 0;
  }
  if (!InGrid(cursorCol_, cursorRow_)) editorOpen_ = false;
  changed_ = true;
  Notify();
}

void TKelvarisGrid::SetColCount(int cols) {
  // Unchanged counts return early, so the cells aren't rebuilt and nothing is notified.
  if (cols != cols_) Resize(cols, rows_);
}

void TKelvarisGrid::SetRowCount(int rows) {
  if (rows != rows_) Resize(cols_, rows);
}

void TKelvarisGrid::SetFixedCols(int n) {
  // Clamped only at 0; the value is not checked against the column count.
  fixedCols_ = std::max(0, n);
  Notify();
}

void TKelvarisGrid::SetFixedRows(int n) {
  fixedRows_ = std::max(0, n);
  Notify();
}

void TKelvarisGrid::SetDefaultColWidth(int w) {
  defaultColWidth_ = w;
  // Every column takes the new width, dropping widths set per column or grown by auto-width; the
  // total follows the same one-per-line rule as Resize.
  colWidths_.assign(cols_, w);
  totalWidth_ = cols_ * (w + 1);
  Notify();
}

void TKelvarisGrid::SetDefaultRowHeight(int h) {
  defaultRowHeight_ = h;
  rowHeights_.assign(rows_, h);
  totalHeight_ = rows_ * (h + 1);
  Notify();
}

int TKelvarisGrid::ColWidth(int col) const {
  return col >= 0 && col < cols_ ? colWidths_[col] : defaultColWidth_;
}

void TKelvarisGrid::SetColWidth(int col, int width) {
  // A call with the width the column already has returns without notifying.
  if (col < 0 || col >= cols_ || colWidths_[col] == width) return;
  // The cached total moves by the difference instead of being summed again.
  totalWidth_ += width - colWidths_[col];
  colWidths_[col] = width;
  Notify();
}

int TKelvarisGrid::RowHeight(int row) const {
  return row >= 0 && row < rows_ ? rowHeights_[row] : defaultRowHeight_;
}

void TKelvarisGrid::SetRowHeight(int row, int height) {
  if (row < 0 || row >= rows_ || rowHeights_[row] == height) return;
  totalHeight_ += height - rowHeights_[row];
  rowHeights_[row] = height;
  Notify();
}

Rect TKelvarisGrid::CellRect(int col, int row) const {
  int left = 0;
  // Positions come from walking out from column and row 0; with widths 64 and 40, column 2 starts
  // at 65 + 41 = 106.
  for (int c = 0; c < col && c < cols_; ++c) left += colWidths_[c] + 1;
  int top = 0;
  for (int r = 0; r < row && r < rows_; ++r) top += rowHeights_[r] + 1;
  layoutSteps_ += static_cast<std::uint64_t>(std::clamp(col, 0, cols_) + std::clamp(row, 0, rows_));
  return Rect{left, top, left + ColWidth(col), top + RowHeight(row)};
}

// The grid line after a cell counts as part of it.
bool TKelvarisGrid::CellAt(int x, int y, int& col, int& row) const {
  if (x < 0 || y < 0) return false;
  int c = 0;
  // With columns 64 wide, x = 64 is the grid line and still gives column 0, while x = 65 gives
  // column 1.
  for (int left = 0; c < cols_; ++c) {
    left += colWidths_[c] + 1;
    if (x < left) break;
  }
  int r = 0;
  for (int top = 0; r < rows_; ++r) {
    top += rowHeights_[r] + 1;
    if (y < top) break;
  }
  layoutSteps_ += static_cast<std::uint64_t>(c + r);
  // A point past the last column or row leaves col and row untouched.
  if (c >= cols_ || r >= rows_) return false;
  col = c;
  row = r;
  return true;
}

int TKelvarisGrid::TotalWidth() const {
  ++layoutSteps_;
  return totalWidth_;
}

int TKelvarisGrid::TotalHeight() const {
  ++layoutSteps_;
  return totalHeight_;
}

// --- cells ---

const std::string& TKelvarisGrid::Cell(int col, int row) const {
  return InGrid(col, row) ? At(col, row).text : kEmpty;
}

void TKelvarisGrid::SetCell(int col, int row, const std::string& text) {
  // Writes without calling OnCellChange; only ChangeCell reports a change.
  if (!InGrid(col, row)) return;
  At(col, row).text = text;
  changed_ = true;
  Notify();
}

std::uint32_t TKelvarisGrid::Flags(int col, int row) const { return InGrid(col, row) ? At(col, row).flags : 0; }

void TKelvarisGrid::SetFlags(int col, int row, std::uint32_t flags) {
  if (!InGrid(col, row)) return;
  At(col, row).flags = flags;
  changed_ = true;
  Notify();
}

bool TKelvarisGrid::HasFlag(int col, int row, std::uint32_t bit) const {
  return InGrid(col, row) && (At(col, row).flags & bit) != 0;
}

void TKelvarisGrid::SetFlag(int col, int row, std::uint32_t bit, bool on) {
  if (!InGrid(col, row)) return;
  std::uint32_t& flags = At(col, row).flags;
  // Sets or clears the bit with no changed_ and no Notify; callers such as SetButtonDown do both
  // once after their loops.
  flags = on ? (flags | bit) : (flags & ~bit);
}

void TKelvarisGrid::ClearAll() {
  // Flags are reset too, including the column-wide flags kept in row 0.
  for (CellData& cell : cells_) cell = CellData{};
  changed_ = true;
  Notify();
}

void TKelvarisGrid::ClearRow(int row) {
  if (row < 0 || row >= rows_) return;
  for (int c = 0; c < cols_; ++c) At(c, row) = CellData{};
  changed_ = true;
  Notify();
}

void TKelvarisGrid::ClearFlags() {
  for (CellData& cell : cells_) cell.flags = 0;
  changed_ = true;
  Notify();
}

void TKelvarisGrid::ClearSelection() {
  // Goes through SetSelected, so OnSelectionChange fires once for each cell that was selected.
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < cols_; ++c)
      if (HasFlag(c, r, gfSelected)) SetSelected(c, r, false);
  editorOpen_ = false;
  // Editing is switched off; the click and key handlers switch it back on after clearing.
  editingAllowed_ = false;
  dragging_ = false;
  anchorCol_ = -1;
  preEditText_.clear();
  Notify();
}

bool TKelvarisGrid::GetSelected(int col, int row) const { return HasFlag(col, row, gfSelected); }

void TKelvarisGrid::SetSelected(int col, int row, bool on) {
  if (!InGrid(col, row)) return;
  SetFlag(col, row, gfSelected, on);
  Notify();
  // OnSelectionChange fires even when the flag already had that value.
  if (OnSelectionChange) OnSelectionChange(*this, col, row);
  // A word change left pending by EditorText is reported once, on the next selection change.
  if (wordChangePending_) {
    wordChangePending_ = false;
    if (OnWordChange) OnWordChange(*this);
  }
}

bool TKelvarisGrid::GetBlocked(int col, int row) const { return HasFlag(col, row, gfBlocked); }
bool TKelvarisGrid::GetHidden(int col, int row) const { return HasFlag(col, row, gfHidden); }
bool TKelvarisGrid::GetFitFixed(int col, int row) const { return HasFlag(col, row, gfFitFixed); }
bool TKelvarisGrid::GetButtonDown(int col, int row) const { return HasFlag(col, row, gfButtonDown); }
// Column-wide flags live in the flag word of the column's row-0 cell.
bool TKelvarisGrid::GetReadOnlyCol(int col) const { return HasFlag(col, 0, gfReadOnlyCol); }
bool TKelvarisGrid::GetRadioCol(int col) const { return HasFlag(col, 0, gfRadioCol); }
bool TKelvarisGrid::GetTickCol(int col) const { return HasFlag(col, 0, gfTickCol); }

void TKelvarisGrid::SetBlocked(int col, int row, bool on) {
  SetFlag(col, row, gfBlocked, on);
  changed_ = true;
  Notify();
}

void TKelvarisGrid::SetHidden(int col, int row, bool on) {
  SetFlag(col, row, gfHidden, on);
  changed_ = true;
  Notify();
}

void TKelvarisGrid::SetFitFixed(int col, int row, bool on) {
  SetFlag(col, row, gfFitFixed, on);
  changed_ = true;
  Notify();
}

void TKelvarisGrid::SetButtonDown(int col, int row, bool on) {
  SetFlag(col, row, gfButtonDown, on);
  // The blocked flags of the grid are recomputed from the column's buttons after the change.
  Reblock(col);
  changed_ = true;
  Notify();
}

// The pressed buttons of a radio column choose the rows that can be touched.
// The cells of radio columns themselves are never blocked, so that every
// button stays clickable.
void TKelvarisGrid::Reblock(int col) {
  if (col < 0 || col >= cols_) return;
  bool anyDown = false;
  // Rows and columns are counted from index 1 here, whatever fixedRows_ and fixedCols_ hold.
  for (int r = 1; r < rows_; ++r) anyDown = anyDown || HasFlag(col, r, gfButtonDown);
  for (int r = 1; r < rows_; ++r) {
    // With buttons down in rows 2 and 4, every other row from 1 on is blocked; with none down,
    // every row is unblocked.
    const bool block = anyDown && !HasFlag(col, r, gfButtonDown);
    // This overwrites blocked flags set through SetBlocked in the same cells.
    for (int c = 1; c < cols_; ++c)
      if (!GetRadioCol(c)) SetFlag(c, r, gfBlocked, block);
  }
}

void TKelvarisGrid::SetReadOnlyCol(int col, bool on) {
  SetFlag(col, 0, gfReadOnlyCol, on);
  changed_ = true;
  Notify();
}

void TKelvarisGrid::SetRadioCol(int col, bool on) {
  SetFlag(col, 0, gfRadioCol, on);
  changed_ = true;
  Notify();
}

void TKelvarisGrid::SetTickCol(int col, bool on) {
  SetFlag(col, 0, gfTickCol, on);
  changed_ = true;
  Notify();
}

bool TKelvarisGrid::HasSelection() const {
  for (int r = fixedRows_; r < rows_; ++r)
    for (int c = fixedCols_; c < cols_; ++c)
      if (HasFlag(c, r, gfSelected)) return true;
  return false;
}

bool TKelvarisGrid::HasChanged() {
  // Reading clears the flag, so a second call returns false until the next change.
  const bool was = changed_;
  changed_ = false;
  return was;
}

void TKelvarisGrid::SetAutoWidth(bool on) {
  if (on == autoWidth_) return;
  autoWidth_ = on;
  Notify();
}

bool TKelvarisGrid::CanSelect(int col, int row) const {
  // Fixed, blocked and radio-column cells can't be selected; ArrowKey steps over them.
  return InGrid(col, row) && !IsFixed(col, row) && !GetBlocked(col, row) && !GetRadioCol(col);
}

// --- the in-place editor ---

void TKelvarisGrid::SetCursorCell(int col, int row) {
  if (!InGrid(col, row)) return;
  // Moving to another cell closes the editor; setting the same cell again leaves it open.
  if (col != cursorCol_ || row != cursorRow_) editorOpen_ = false;
  cursorCol_ = col;
  cursorRow_ = row;
  Notify();
}

void TKelvarisGrid::SetEditingAllowed(bool on) {
  editingAllowed_ = on;
  if (!on) editorOpen_ = false;
  Notify();
}

// The editor never opens on a cell that typing may not change.
bool TKelvarisGrid::OpenEditor() {
  const int c = cursorCol_, r = cursorRow_;
  if (!editingAllowed_ || !InGrid(c, r) || IsFixed(c, r) || GetBlocked(c, r) || GetReadOnlyCol(c) ||
      GetRadioCol(c))
    return false;
  // A second call while open keeps preEditText_ as the text from when the editor opened.
  if (!editorOpen_) {
    editorOpen_ = true;
    preEditText_ = Cell(c, r);
    Notify();
  }
  return true;
}

void TKelvarisGrid::CloseEditor() {
  if (!editorOpen_) return;
  editorOpen_ = false;
  Notify();
}

void TKelvarisGrid::ChangeCell(int col, int row, const std::string& oldText, const std::string& newText) {
  // The callback sees old and new text before the write; the cell is written with or without a
  // callback, and nothing is notified here.
  if (OnCellChange) OnCellChange(*this, col, row, col, row, oldText, newText);
  if (InGrid(col, row)) At(col, row).text = newText;
}

// What is typed into the cursor cell goes into every selected cell that
// typing may change.
void TKelvarisGrid::EditorText(const std::string& text) {
  changed_ = true;
  // preEditText_ is the baseline: text equal to it changes no cell.
  if (text == preEditText_) return;
  const int ec = cursorCol_, er = cursorRow_;
  const bool editable =
      InGrid(ec, er) && !IsFixed(ec, er) && !GetBlocked(ec, er) && !GetReadOnlyCol(ec) && !GetRadioCol(ec);
  // The edited cell may have been left out of the selection (a Ctrl-click
  // took it out); it still takes what is typed into it.
  if (editable && !GetSelected(ec, er)) ChangeCell(ec, er, preEditText_, text);
  // The first row and column are skipped, and read-only columns as a whole.
  for (int c = 1; c < cols_; ++c) {
    if (GetReadOnlyCol(c)) continue;
    for (int r = 1; r < rows_; ++r) {
      if (!GetSelected(c, r) || GetBlocked(c, r)) continue;
      // A cursor cell that may not change is skipped; an editable selected one gets its change
      // here only, not twice.
      if (c == ec && r == er && !editable) continue;
      // Each cell is reported with the cursor cell's old text as oldText, not its own.
      ChangeCell(c, r, preEditText_, text);
    }
  }
  // The baseline moves on, so typing "a" then "ab" reports "a" to "ab" for the second step.
  preEditText_ = text;
  wordChangePending_ = true;
  Notify();
}

// --- mouse ---

bool TKelvarisGrid::IsRowHeader(int col, int row) const {
  // Only column 0 counts as a row header, however many fixed columns there are.
  return fixedCols_ > 0 && col == 0 && row >= fixedRows_ && row < rows_;
}

bool TKelvarisGrid::IsColHeader(int col, int row) const {
  return fixedRows_ > 0 && row == 0 && col >= fixedCols_ && col < cols_;
}

bool TKelvarisGrid::IsCorner(int col, int row) const {
  return fixedCols_ > 0 && fixedRows_ > 0 && col == 0 && row == 0;
}

void TKelvarisGrid::ToggleSelected(int col, int row) { SetSelected(col, row, !GetSelected(col, row)); }

void TKelvarisGrid::MarkRow(int row, bool toggle) {
  // Header cells are selected too; only blocked cells are skipped, and each cell fires its own
  // OnSelectionChange.
  for (int c = 0; c < cols_; ++c) {
    if (GetBlocked(c, row)) continue;
    if (toggle)
      ToggleSelected(c, row);
    else
      SetSelected(c, row, true);
  }
}

void TKelvarisGrid::MarkColumn(int col, bool toggle) {
  for (int r = 0; r < rows_; ++r) {
    if (GetBlocked(col, r)) continue;
    if (toggle)
      ToggleSelected(col, r);
    else
      SetSelected(col, r, true);
  }
}

void TKelvarisGrid::MouseDown(MouseButton button, unsigned shift, int x, int y) {
  int col = -1, row = -1;
  const bool inCells = CellAt(x, y, col, row);
  // The right button only opens the context menu, and only over a cell; the selection is kept.
  if (button == MouseButton::Right) {
    if (inCells && OnContextMenu) OnContextMenu(*this, x, y);
    return;
  }
  if (button != MouseButton::Left) return;
  // The corner and blocked cells act like a click outside the cells.
  if (inCells && !IsCorner(col, row) && !GetBlocked(col, row)) {
    LeftDown(shift, col, row);
    return;
  }
  // With Ctrl or Shift the selection survives a click outside, but the editor still closes.
  if (!(shift & (ssCtrl | ssShift))) ClearSelection();
  CloseEditor();
}

void TKelvarisGrid::RadioClick(unsigned shift, int col, int row) {
  ClearSelection();
  CloseEditor();
  SetEditingAllowed(true);
  const bool down = GetButtonDown(col, row);
  // Without Ctrl, pressing an up button releases every button in the column first; with Ctrl it is
  // added; a down button is just released. With row 2 down, a plain click on row 3 leaves only row
  // 3 down.
  if (!(shift & ssCtrl) && !down)
    for (int r = fixedRows_; r < rows_; ++r) SetFlag(col, r, gfButtonDown, false);
  SetButtonDown(col, row, !down);
  // Fires for the button cell even though the selection was just cleared.
  if (OnSelectionChange) OnSelectionChange(*this, col, row);
}

void TKelvarisGrid::LeftDown(unsigned shift, int col, int row) {
  if (GetRadioCol(col) && row >= fixedRows_) {
    RadioClick(shift, col, row);
    return;
  }
  // Shift extends from the anchor; with no anchor the click does nothing and no anchor is set.
  if (shift & ssShift) {
    if (anchorCol_ != -1) {
      dragging_ = true;
      DragTo(col, row);
    }
    return;
  }
  const bool rowHeader = IsRowHeader(col, row);
  const bool colHeader = IsColHeader(col, row);
  if (shift & ssCtrl) {
    if (rowHeader)
      MarkRow(row, true);
    else if (colHeader)
      MarkColumn(col, true);
    else
      ToggleSelected(col, row);
    SetEditingAllowed(true);
    CloseEditor();
    if (!IsFixed(col, row)) SetCursorCell(col, row);
  } else if (GetSelected(col, row)) {
    // Returns before the anchor is set, so no drag starts from a read-only column.
    if (GetReadOnlyCol(col)) {
      CloseEditor();
      SetEditingAllowed(false);
      return;
    }
    if (!IsFixed(col, row)) SetCursorCell(col, row);
  } else {
    ClearSelection();
    CloseEditor();
    SetEditingAllowed(true);
    if (rowHeader) {
      MarkRow(row, false);
      // The cursor goes to the row's first non-fixed cell, if the row has one.
      if (cols_ > fixedCols_) SetCursorCell(fixedCols_, row);
    } else if (colHeader) {
      MarkColumn(col, false);
      if (rows_ > fixedRows_) SetCursorCell(col, fixedRows_);
    } else {
      SetSelected(col, row, true);
      if (!IsFixed(col, row)) SetCursorCell(col, row);
    }
  }
  // Anchor and end both start at the clicked cell; MouseMove extends from here.
  anchorCol_ = endCol_ = col;
  anchorRow_ = endRow_ = row;
  dragging_ = true;
}

void TKelvarisGrid::MouseMove(unsigned, int x, int y) {
  if (!dragging_) return;
  int col = -1, row = -1;
  if (!CellAt(x, y, col, row)) return;
  DragTo(col, row);
}

// Moves the end of the drag rectangle: cells that leave it are deselected,
// cells that enter it selected.
void TKelvarisGrid::DragTo(int col, int row) {
  if (!InGrid(col, row) || !InGrid(anchorCol_, anchorRow_)) return;
  // The end is kept out of fixed rows and columns whenever other rows or columns exist.
  if (row < fixedRows_ && rows_ > fixedRows_) row = fixedRows_;
  if (col < fixedCols_ && cols_ > fixedCols_) col = fixedCols_;
  // A drag from a column header reaches the last row, taking whole columns; a drag from a row
  // header likewise reaches the last column.
  if (fixedRows_ > 0 && anchorRow_ == 0) row = rows_ - 1;
  if (fixedCols_ > 0 && anchorCol_ == 0) col = cols_ - 1;
  if (col == endCol_ && row == endRow_) return;
  auto inside = [](int c, int r, int c1, int r1, int c2, int r2) {
    return c >= std::min(c1, c2) && c <= std::max(c1, c2) && r >= std::min(r1, r2) && r <= std::max(r1, r2);
  };
  const int ac = anchorCol_, ar = anchorRow_;
  // With no end set, the old rectangle is just the anchor cell.
  const int oc = InGrid(endCol_, endRow_) ? endCol_ : ac;
  const int orow = InGrid(endCol_, endRow_) ? endRow_ : ar;
  // Old cells outside the new rectangle are deselected, then new cells outside the old are
  // selected; blocked cells are left alone. Anchor (1,1), old end (3,3), new end (2,2): row 3 and
  // column 3 are deselected and nothing is added.
  for (int r = std::min(ar, orow); r <= std::max(ar, orow); ++r)
    for (int c = std::min(ac, oc); c <= std::max(ac, oc); ++c)
      if (!GetBlocked(c, r) && !inside(c, r, ac, ar, col, row)) SetSelected(c, r, false);
  for (int r = std::min(ar, row); r <= std::max(ar, row); ++r)
    for (int c = std::min(ac, col); c <= std::max(ac, col); ++c)
      if (!GetBlocked(c, r) && !inside(c, r, ac, ar, oc, orow)) SetSelected(c, r, true);
  endCol_ = col;
  endRow_ = row;
}

void TKelvarisGrid::MouseUp(MouseButton button, unsigned shift, int x, int y) {
  if (dragging_) {
    dragging_ = false;
    // The anchor moves to where the drag ended, so a later Shift-click extends from there.
    anchorCol_ = endCol_;
    anchorRow_ = endRow_;
  }
  if (OnMouseUp) OnMouseUp(*this, button, shift, x, y);
}

void TKelvarisGrid::FocusLost() { ClearSelection(); }

// --- keys ---

void TKelvarisGrid::KeyDown(int& key, unsigned shift) {
  // Any Ctrl key goes only to OnControlKey, arrows included.
  if (shift & ssCtrl) {
    if (OnControlKey) OnControlKey(*this, key, shift);
    return;
  }
  switch (key) {
    case vkLeft:
    case vkUp:
    case vkRight:
    case vkDown:
      ArrowKey(key, shift);
      // Arrows, and Delete outside the editor, set key to 0; other keys keep their code.
      key = 0;
      return;
    case vkDelete:
      if (editorOpen_) {
        // Inside the editor, Delete only refreshes the baseline EditorText compares against.
        preEditText_ = Cell(cursorCol_, cursorRow_);
      } else {
        ClearSelected();
        key = 0;
      }
      return;
    case vkReturn:
      if (wordChangePending_) {
        wordChangePending_ = false;
        if (OnWordChange) OnWordChange(*this);
      }
      return;
    default:
      // Any other key takes the cell's current text as the baseline before the editor changes it.
      preEditText_ = Cell(cursorCol_, cursorRow_);
      return;
  }
}

// Walks from the end cell (the cursor cell before any selection gesture)
// in the key's direction, wrapping at the grid's edges, to the next cell
// that can be selected.
void TKelvarisGrid::ArrowKey(int key, unsigned shift) {
  // The walk starts at the end cell, or at the cursor when no end is set.
  int fromCol = endCol_, fromRow = endRow_;
  if (!InGrid(fromCol, fromRow)) {
    fromCol = cursorCol_;
    fromRow = cursorRow_;
  }
  int c = fromCol, r = fromRow;
  // Down past the last row wraps to the first non-fixed row of the next column; Right past the
  // last column to the first non-fixed column of the next row.
  auto step = [&] {
    switch (key) {
      case vkDown:
        if (++r >= rows_) {
          r = fixedRows_;
          ++c;
        }
        break;
      case vkUp:
        if (--r < fixedRows_) {
          r = rows_ - 1;
          --c;
        }
        break;
      case vkRight:
        if (++c >= cols_) {
          c = fixedCols_;
          ++r;
        }
        break;
      default:  // vkLeft
        if (--c < fixedCols_) {
          c = cols_ - 1;
          --r;
        }
        break;
    }
  };
  step();
  while (InGrid(c, r) && !CanSelect(c, r)) step();
  // In a 3 x 3 grid with one fixed row and column, Right from (2,2) wraps to (1,3), outside the
  // grid, so the position stays at (2,2).
  if (!CanSelect(c, r)) {
    c = fromCol;
    r = fromRow;
  }
  // Without Shift the selection is replaced; with it the new cell is added, not a rectangle.
  if (!(shift & ssShift)) ClearSelection();
  CloseEditor();
  if (InGrid(c, r)) {
    if (CanSelect(c, r)) SetSelected(c, r, true);
    SetCursorCell(c, r);
    endCol_ = c;
    endRow_ = r;
    // Only an unshifted move resets the anchor, so a later Shift-click extends from it.
    if (!(shift & ssShift)) {
      anchorCol_ = c;
      anchorRow_ = r;
    }
  }
  // Editing is switched back on, since ClearSelection may have turned it off.
  SetEditingAllowed(true);
}

}  // namespace kelvaris
