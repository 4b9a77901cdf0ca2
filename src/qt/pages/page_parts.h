// Pieces the page layouts share: widgets bound to their control models, the
// grids in their scroll areas, the processing pages' graph area and the
// warning panel.
#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QWidget>

#include "app/main_form.h"
#include "qt/control_binders.h"
#include "qt/qt_text.h"

class QMenu;
class QPlainTextEdit;
class QVBoxLayout;

namespace kelvaris::qt {

class GridWidget;

// A widget named after its control model and bound to it.
template <typename Widget, typename Model>
Widget* BoundTo(Model& model, QWidget* parent) {
  auto* widget = new Widget(parent);
  widget->setObjectName(ToQString(model.Name()));
  Bind(model, widget);
  return widget;
}

QSpinBox* SpinFor(UpDown& model, QWidget* parent);
QLineEdit* EditFor(EditBox& model, QWidget* parent);
QCheckBox* CheckFor(CheckBox& model, QWidget* parent);
QToolButton* ButtonFor(Action& model, QWidget* parent);

// A grid widget in a scroll area that follows the grid's size and visibility.
QWidget* GridArea(TKelvarisGrid& grid, QWidget* parent, GridWidget** widget = nullptr);

// Shows `menu` (bound to the table menu) when the grid asks for its
// context menu.
void ShowTableMenuFrom(TKelvarisGrid& grid, GridWidget* widget, QMenu* menu);

// A read-only memo for a fit's checks, a few lines high, bound to `box`.
QPlainTextEdit* ChecksMemo(EditBox& box, QWidget* parent);

// A processing page: the graphs above, the page's controls in a strip below.
QVBoxLayout* StagePageLayout(QWidget* page);

// A panel with a red bold "Warning" title over its message; hidden until
// the page has something to say.
QWidget* WarningPanel(Panel& panel, Label& message, QWidget* parent);

}  // namespace kelvaris::qt
