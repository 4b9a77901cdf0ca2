// Keeps a grid's fixed rows and columns (its header row and column) in view
// while its scroll area scrolls: bands over the viewport's top and left
// edges draw those cells from the grid and pass the mouse on to it.
#pragma once

class QScrollArea;

namespace kelvaris::qt {

class GridWidget;

// `grid` is the widget of `area`; the bands live as long as the area.
void FreezeGridHeaders(QScrollArea* area, GridWidget* grid);

}  // namespace kelvaris::qt
