// What kelvaris-cli does where a user works a window with the mouse: a
// selection rectangle in a graph, a double click in a graph, a range of
// grid cells dragged over, an item chosen from a context menu, a tick in
// a check list. Each returns false with the reason when it cannot.
#pragma once

#include <string>

#include "graph/plot.h"
#include "platform/controls.h"
#include "table/kelvaris_grid.h"

namespace kelvaris::cli {

// Draws the graph (off screen) at the size a window would give it when it
// has none or a drawing is due, so that data and pixels map.
void LayOutGraph(TPlot& plot, int width, int height);

// "x1,x2,y1,y2" in data units: the rectangle a left drag would draw.
bool SelectGraphRange(TPlot& plot, const std::string& value, int width, int height, std::string& error);

// "x" in data units: a double click at that x, half way up the axes box,
// with the selection's corner exactly there (a cut mark goes to x).
bool DoubleClickGraphAt(TPlot& plot, const std::string& value, int width, int height, std::string& error);

// "A3:B4", "A3", or "row,col:row,col": a left drag from the first cell to
// the second.
bool SelectGridRange(TKelvarisGrid& grid, const std::string& range, std::string& error);

// The item of an open menu by its caption with the spaces, dots and "&"
// left out, letter case ignored ("HidePoints" for "Hide points"); -1 when
// none is.
int MenuItemIndex(const Menu& menu, const std::string& name);

// Chooses the item of `menu`, which its owner has just opened.
bool ChooseMenuItem(Menu& menu, const std::string& name, std::string& error);

// "#k=on|off" ticks or unticks item k of a check list as a click would.
bool TickCheckListItem(CheckListBox& list, const std::string& index, bool on, std::string& error);

}  // namespace kelvaris::cli
