/*
 * Makes the widgets the page layouts are built from, each named after and bound to its control
 * model. A grid sits in a scroll area that observes the grid, resizing the grid widget and showing
 * or hiding the area with it, and stops observing when the area is destroyed. A grid's context
 * menu goes through a wrapped OnContextMenu handler that runs the earlier handler before popping
 * up the Qt menu. Stage pages get a vertical layout whose first item is a widget named
 * "GraphArea", which StageGraphArea later finds by that name.
 */
#include "qt/pages/page_parts.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "qt/grid_frozen_headers.h"
#include "qt/grid_widget.h"
#include "qt/pages/pages.h"

namespace kelvaris::qt {

QSpinBox* SpinFor(UpDown& model, QWidget* parent) { return BoundTo<QSpinBox>(model, parent); }
QLineEdit* EditFor(EditBox& model, QWidget* parent) { return BoundTo<QLineEdit>(model, parent); }
QCheckBox* CheckFor(CheckBox& model, QWidget* parent) { return BoundTo<QCheckBox>(model, parent); }

QToolButton* ButtonFor(Action& model, QWidget* parent) {
  auto* button = BoundTo<QToolButton>(model, parent);
  // Text only, so the button shows its caption and no icon.
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return button;
}

QWidget* GridArea(TKelvarisGrid& grid, QWidget* parent, GridWidget** widgetOut) {
  auto* area = new QScrollArea(parent);
  area->setObjectName(ToQString(grid.Name()) + "Area");
  // Not resizable: the area leaves the grid at the size set below and scrolls when the grid is
  // larger, rather than stretching it to fit.
  area->setWidgetResizable(false);
  area->setFrameShape(QFrame::NoFrame);
  auto* widget = new GridWidget(grid, area);
  widget->setObjectName(ToQString(grid.Name()));
  area->setWidget(widget);
  FreezeGridHeaders(area, widget);
  // The guards become null when the widget or area is deleted, so a late notification does nothing
  // instead of touching freed widgets.
  QPointer<GridWidget> guard(widget);
  QPointer<QScrollArea> areaGuard(area);
  auto follow = [guard, areaGuard](Control& c) {
    if (!guard || !areaGuard) return;
    guard->resize(guard->sizeHint());
    areaGuard->setVisible(c.Visible());
  };
  const int id = grid.Observe(follow);
  // Run once now so the area starts at the grid's current size and visibility.
  follow(grid);
  // The grid outlives the view; stop following it when the area goes.
  QObject::connect(area, &QObject::destroyed, [&grid, id] { grid.Unobserve(id); });
  if (widgetOut) *widgetOut = widget;
  return area;
}

void ShowTableMenuFrom(TKelvarisGrid& grid, GridWidget* widget, QMenu* menu) {
  // The earlier handler is kept and run first, so the form still reacts before the menu shows;
  // each call on the same grid wraps the handler again.
  auto core = grid.OnContextMenu;
  QPointer<GridWidget> guard(widget);
  QPointer<QMenu> menuGuard(menu);
  grid.OnContextMenu = [core, guard, menuGuard](TKelvarisGrid& g, int x, int y) {
    if (core) core(g, x, y);
    // x and y are in the grid widget's coordinates; mapToGlobal turns them into the screen
    // position that popup needs.
    if (guard && menuGuard) menuGuard->popup(guard->mapToGlobal(QPoint(x, y)));
  };
}

QWidget* StageGraphArea(QWidget* page) {
  // The first direct child named "GraphArea", or null when the page was not built through
  // StagePageLayout.
  for (QWidget* area : page->findChildren<QWidget*>("GraphArea", Qt::FindDirectChildrenOnly)) return area;
  return nullptr;
}

QVBoxLayout* StagePageLayout(QWidget* page) {
  // Installs the page's own layout, so a page takes this call once, before any other layout is set
  // on it.
  auto* layout = new QVBoxLayout(page);
  auto* area = new QWidget(page);
  area->setObjectName("GraphArea");
  auto* areaLayout = new QHBoxLayout(area);
  areaLayout->setContentsMargins(0, 0, 0, 0);
  // Stretch 1 gives the graph area all spare height; the strip each page adds afterwards keeps its
  // own height.
  layout->addWidget(area, 1);
  return layout;
}

QWidget* WarningPanel(Panel& panel, Label& message, QWidget* parent) {
  auto* box = new QFrame(parent);
  box->setObjectName(ToQString(panel.Name()));
  box->setFrameShape(QFrame::StyledPanel);
  auto* rows = new QVBoxLayout(box);
  auto* title = new QLabel("Warning", box);
  title->setStyleSheet("color: red; font-weight: bold;");
  rows->addWidget(title);
  auto* text = BoundTo<QLabel>(message, box);
  text->setWordWrap(true);
  rows->addWidget(text);
  box->setMaximumWidth(320);
  Bind(panel, box);
  return box;
}

QPlainTextEdit* ChecksMemo(EditBox& box, QWidget* parent) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(ToQString(box.Name()));
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Room for four lines; more scroll.
  const QFontMetrics metrics(memo->font());
  // With 15-pixel line spacing and a 1-pixel frame, the memo stops growing at 60 + 2 + 8 = 70
  // pixels.
  memo->setMaximumHeight(4 * metrics.lineSpacing() + 2 * memo->frameWidth() + 8);
  Bind(box, memo);
  return memo;
}

}  // namespace kelvaris::qt
