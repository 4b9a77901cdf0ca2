/*
 * Turns command-line text into the mouse and keyboard events a user would give. The events go to
 * graphs, grids, context menus and check lists. Graph actions first run LayOutGraph, so that data
 * units map to pixels before a selection or double click is sent. Grid ranges become a press, move
 * and release between cell centres. Menu items are matched by a simplified caption. Each action
 * reports failure through its error text and leaves the control untouched.
 */
#include "cli/cli_gui_actions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>
#include <vector>

#include "model/sample_layout.h"
#include "platform/recording_canvas.h"

namespace kelvaris::cli {

namespace {

// Numbers separated by commas, each written out in full.
bool ReadNumbers(const std::string& text, std::vector<double>& out) {
  // Text is split at each comma, and each part must be a number with nothing left over. "1, 2" is
  // read because stod skips the leading space. "1 ,2" is refused because of the trailing space,
  // and "1,,2" is refused because the empty part throws. A trailing comma adds no part, so "1,2,"
  // gives two numbers. Empty text gives true with no numbers, so callers check the count.
  out.clear();
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, ',')) {
    try {
      std::size_t used = 0;
      const double v = std::stod(part, &used);
      if (used != part.size() || !std::isfinite(v)) return false;
      out.push_back(v);
    } catch (const std::exception&) {
      return false;
    }
  }
  return true;
}

bool ReadCell(const TKelvarisGrid& grid, const std::string& text, int& col, int& row) {
  col = row = -1;
  const std::size_t comma = text.find(',');
  if (comma == std::string::npos) {
    // With no comma, the text is a cell label such as "B3".
    if (!ParseCellLabel(text, col, row)) return false;
  } else {
    std::vector<double> v;
    if (!ReadNumbers(text, v) || v.size() != 2) return false;
    // "3,2" means row 3, column 2, the same order GridCell uses. "3.5,2" reads as numbers but
    // fails the whole-number check that follows.
    row = static_cast<int>(v[0]);
    col = static_cast<int>(v[1]);
    if (row != v[0] || col != v[1]) return false;
  }
  return grid.InGrid(col, row);
}

// Keeps only letters and digits, lower-cased, so "Hide points..." and "&Hide Points" both become
// "hidepoints".
std::string Simplified(const std::string& s) {
  std::string out;
  for (char ch : s)
    if (std::isalnum(static_cast<unsigned char>(ch))) out += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return out;
}

}  // namespace

void LayOutGraph(TPlot& plot, int width, int height) {
  // The size is set only when the plot has none, so a size it already has is kept.
  if (plot.Width() <= 0 || plot.Height() <= 0) plot.SetSize(width, height);
  // Painting onto an off-screen recording canvas is skipped when a drawing already exists and none
  // is due.
  if (!plot.RepaintPending() && plot.ScreenBitmap()) return;
  RecordingCanvas screen(plot.Width(), plot.Height());
  plot.Paint(screen);
}

bool SelectGraphRange(TPlot& plot, const std::string& value, int width, int height, std::string& error) {
  std::vector<double> v;
  if (!ReadNumbers(value, v) || v.size() != 4) {
    error = "expected x1,x2,y1,y2 in data units, not " + value;
    return false;
  }
  LayOutGraph(plot, width, height);
  // The input x1,x2,y1,y2 is passed as x1,y1 then x2,y2, the two corners of the drag.
  if (!plot.SelectData(v[0], v[2], v[1], v[3])) {
    error = plot.Name() + " shows nothing to select in";
    return false;
  }
  return true;
}

bool DoubleClickGraphAt(TPlot& plot, const std::string& value, int width, int height, std::string& error) {
  std::vector<double> v;
  if (!ReadNumbers(value, v) || v.size() != 1) {
    error = "expected a time in " + plot.Name() + "=" + value;
    return false;
  }
  LayOutGraph(plot, width, height);
  // The pixel row halfway between the top and bottom of the axes box. It is converted to data
  // units as an offset from the bottom and added to ymin. With YScale 0 the offset is 0, so the
  // corner sits at ymin.
  const double y = (plot.PlotTop() + plot.PlotBottom()) / 2;
  const double dataY = plot.YScale() != 0 ? (y - plot.PlotBottom()) / plot.YScale() : 0;
  double xmin, xmax, ymin, ymax;
  plot.GetScale(xmin, xmax, ymin, ymax);
  // Both corners are the same point, so the selection has no area and its corner lies exactly at
  // x.
  if (!plot.SelectData(v[0], ymin + dataY, v[0], ymin + dataY)) {
    error = plot.Name() + " shows nothing to click in";
    return false;
  }
  // The double click goes to the pixel column of x, rounded down, and the same middle row.
  plot.DblClick(static_cast<int>(std::floor(plot.PixelX(v[0]))), static_cast<int>(y));
  return true;
}

bool SelectGridRange(TKelvarisGrid& grid, const std::string& range, std::string& error) {
  const std::size_t colon = range.find(':');
  const std::string from = range.substr(0, colon);
  // A single cell such as "A3" has no colon, so it is both ends and the drag starts and stops in
  // that cell.
  const std::string to = colon == std::string::npos ? from : range.substr(colon + 1);
  int c1, r1, c2, r2;
  if (!ReadCell(grid, from, c1, r1) || !ReadCell(grid, to, c2, r2)) {
    error = "no cells " + range + " in " + grid.Name();
    return false;
  }
  const Rect a = grid.CellRect(c1, r1), b = grid.CellRect(c2, r2);
  const int x1 = (a.left + a.right) / 2, y1 = (a.top + a.bottom) / 2;
  const int x2 = (b.left + b.right) / 2, y2 = (b.top + b.bottom) / 2;
  // Press at the first cell's centre, move to the second's, release there, as a left drag would.
  grid.MouseDown(MouseButton::Left, ssNone, x1, y1);
  grid.MouseMove(ssNone, x2, y2);
  grid.MouseUp(MouseButton::Left, ssNone, x2, y2);
  return true;
}

int MenuItemIndex(const Menu& menu, const std::string& name) {
  const std::string wanted = Simplified(name);
  const auto& items = menu.Items();
  for (std::size_t k = 0; k < items.size(); ++k)
    if (items[k].caption != "-" && Simplified(items[k].caption) == wanted) return static_cast<int>(k);
  return -1;
}

bool ChooseMenuItem(Menu& menu, const std::string& name, std::string& error) {
  const int k = MenuItemIndex(menu, name);
  if (k < 0) {
    error = "no item " + name + " in " + menu.Name();
    return false;
  }
  // A disabled item is refused rather than chosen, as a user could not pick it either.
  if (!menu.Items()[static_cast<std::size_t>(k)].enabled) {
    error = "\"" + menu.Items()[static_cast<std::size_t>(k)].caption + "\" is not available now";
    return false;
  }
  menu.Choose(k);
  return true;
}

bool TickCheckListItem(CheckListBox& list, const std::string& index, bool on, std::string& error) {
  int k = -1;
  // A k of 0 is accepted only from exactly "#0", so other text that reads as 0 is refused as no
  // item.
  if (index.size() > 1 && index[0] == '#') k = ReadWholeNumber(index.substr(1));
  if (k < 0 || k >= list.Count() || (k == 0 && index != "#0")) {
    error = "no item " + index + " in " + list.Name();
    return false;
  }
  // The item is made current before its tick changes, as a click on it would do.
  list.SetItemIndex(k);
  list.UserSetChecked(k, on);
  return true;
}

}  // namespace kelvaris::cli
