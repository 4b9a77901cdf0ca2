/*
 * Builds a six-tab dialog of Qt widgets over a TGraphPropsDialog model. Each widget is created,
 * given its model control's name and tied to that control by the binders, so values move between
 * model and widget through Bind rather than through this class. The pages are built in a fixed
 * order, and then the tab widget is bound to the model's page control. OK and Apply-all close the
 * dialog as accepted and Cancel closes it as rejected. Reject also tells the model directly, and
 * the destructor releases the bindings.
 */
#include "qt/graph_props_window.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "qt/control_binders.h"
#include "qt/pages/page_parts.h"
#include "qt/qt_text.h"

namespace kelvaris::qt {

namespace {

// Each Make helper gives the widget its control's object name before binding it, so widget and
// control share one name.
QLineEdit* MakeEdit(EditBox& model, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(ToQString(model.Name()));
  Bind(model, edit);
  return edit;
}

QCheckBox* MakeCheck(CheckBox& model, QWidget* parent) {
  auto* box = new QCheckBox(parent);
  box->setObjectName(ToQString(model.Name()));
  Bind(model, box);
  return box;
}

QGroupBox* MakeRadio(RadioGroup& model, QWidget* parent) {
  // Only the group box is made here, and whatever it contains is left to Bind.
  auto* group = new QGroupBox(parent);
  group->setObjectName(ToQString(model.Name()));
  Bind(model, group);
  return group;
}

// A row of a form: the box's caption, then the box.
void AddRow(QFormLayout* form, EditBox& model, QWidget* parent) {
  form->addRow(ToQString(model.Caption()), MakeEdit(model, parent));
}

// A group of check boxes side by side.
QHBoxLayout* CheckRow(QWidget* parent, std::initializer_list<CheckBox*> boxes) {
  // The row has no parent when it is returned; the caller's addLayout takes it over, and the
  // stretch keeps the boxes packed to the left.
  auto* row = new QHBoxLayout;
  for (CheckBox* box : boxes) row->addWidget(MakeCheck(*box, parent));
  row->addStretch(1);
  return row;
}

}  // namespace

GraphPropsWindow::GraphPropsWindow(TGraphPropsDialog& model, QWidget* parent) : QDialog(parent), model_(model) {
  setObjectName(ToQString(model.Form.Name()));
  setWindowTitle(ToQString(model.Form.Caption()));
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(ToQString(model.Pages.Name()));
  // Every tab shows its whole caption: the dialog is as wide as all six.
  tabs_->setUsesScrollButtons(false);
  tabs_->setElideMode(Qt::ElideNone);
  // No tab text is set here. The tabs go in as Scale, Labels, Inset, Font, Lines and Copy, and
  // only after all six exist is the tab widget bound to model.Pages.
  tabs_->addTab(ScalePage(), QString());
  tabs_->addTab(LabelsPage(), QString());
  tabs_->addTab(InsetPage(), QString());
  tabs_->addTab(FontPage(), QString());
  tabs_->addTab(LinesPage(), QString());
  tabs_->addTab(CopyPage(), QString());
  Bind(model.Pages, tabs_);
  layout->addWidget(tabs_, 1);

  auto* buttons = new QHBoxLayout;
  QPushButton* ok = BoundTo<QPushButton>(model.OKButton, this);
  // As the default button, OK is what Return presses while the dialog has focus.
  ok->setDefault(true);
  QPushButton* cancel = BoundTo<QPushButton>(model.CancelButton, this);
  QPushButton* all = BoundTo<QPushButton>(model.ApplyAllButton, this);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addWidget(all);
  layout->addLayout(buttons);
  // The binders have told the model first.
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  // Apply-all closes the dialog as accepted too, so Run reports Ok for it just as for OK.
  connect(all, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// This body runs before QWidget deletes the child widgets, so the bindings are released while the
// bound widgets still exist.
GraphPropsWindow::~GraphPropsWindow() { ReleaseBindings(this); }

QWidget* GraphPropsWindow::ScalePage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* x = new QGroupBox("X axis", page);
  auto* xForm = new QFormLayout(x);
  // Check boxes go in as full-width rows with no label, while each edit box takes its model
  // caption as the row label. The Y group has no log check.
  xForm->addRow(MakeCheck(model_.AutoXCheck, x));
  xForm->addRow(MakeCheck(model_.LogCheck, x));
  AddRow(xForm, model_.XMinBox, x);
  AddRow(xForm, model_.XMaxBox, x);
  auto* y = new QGroupBox("Y axis", page);
  auto* yForm = new QFormLayout(y);
  yForm->addRow(MakeCheck(model_.AutoYCheck, y));
  AddRow(yForm, model_.YMinBox, y);
  AddRow(yForm, model_.YMaxBox, y);
  layout->addWidget(x);
  layout->addWidget(y);
  layout->addStretch(1);
  return page;
}

QWidget* GraphPropsWindow::LabelsPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* titles = new QFormLayout;
  AddRow(titles, model_.XTitleBox, page);
  AddRow(titles, model_.YTitleBox, page);
  titles->addRow(MakeCheck(model_.TitleCheck, page));
  layout->addLayout(titles);
  // The legend's radio group is followed by its three position and frame check boxes on one row.
  QGroupBox* legend = MakeRadio(model_.LegendGroup, page);
  layout->addWidget(legend);
  layout->addLayout(CheckRow(page, {&model_.LegendLeftCheck, &model_.LegendTopCheck, &model_.LegendBoxCheck}));
  auto* labels = new QFormLayout;
  AddRow(labels, model_.AngleBox, page);
  auto* templateRow = new QHBoxLayout;
  QLineEdit* templateBox = MakeEdit(model_.TemplateBox, page);
  // setMaxLength also cuts text that is set from code, so the box never holds more than
  // kMaxLabelTemplate characters.
  templateBox->setMaxLength(static_cast<int>(kMaxLabelTemplate));
  auto* hint = new QLabel(page);
  hint->setObjectName(ToQString(model_.TemplateHint.Name()));
  // The hint label is bound to its own control, so its text follows the model instead of being set
  // here.
  Bind(model_.TemplateHint, hint);
  templateRow->addWidget(templateBox, 1);
  templateRow->addWidget(hint);
  // The edit box and its hint share one form row under the edit box's caption, and the edit takes
  // the spare width.
  labels->addRow(ToQString(model_.TemplateBox.Caption()), templateRow);
  layout->addLayout(labels);
  layout->addStretch(1);
  return page;
}

QWidget* GraphPropsWindow::InsetPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(new QLabel(ToQString(model_.InsetMemo.Caption()), page));
  auto* memo = new QPlainTextEdit(page);
  memo->setObjectName(ToQString(model_.InsetMemo.Name()));
  // NoWrap keeps each line of the inset text on a single line and scrolls sideways instead of
  // wrapping.
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  Bind(model_.InsetMemo, memo);
  layout->addWidget(memo, 1);
  layout->addLayout(CheckRow(page, {&model_.InsetLeftCheck, &model_.InsetTopCheck, &model_.InsetBoxCheck}));
  layout->addLayout(CheckRow(
      page, {&model_.InsetKDCheck, &model_.InsetKaCheck, &model_.InsetKdCheck, &model_.InsetKmCheck}));
  return page;
}

QWidget* GraphPropsWindow::FontPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(MakeRadio(model_.FontGroup, page));
  auto* row = new QHBoxLayout;
  // The font button is bound like OK and Cancel, so its click reaches the model through the binder
  // and the window adds no handler.
  row->addWidget(BoundTo<QPushButton>(model_.FontButton, page));
  row->addStretch(1);
  layout->addLayout(row);
  layout->addStretch(1);
  return page;
}

QWidget* GraphPropsWindow::LinesPage() {
  auto* page = new QWidget;
  // Side by side: a stretching left column of width boxes and check boxes, and a right column
  // holding the ErrorGroup radio group.
  auto* layout = new QHBoxLayout(page);
  auto* left = new QVBoxLayout;
  auto* widths = new QFormLayout;
  AddRow(widths, model_.AxisWidthBox, page);
  AddRow(widths, model_.CurveWidthBox, page);
  AddRow(widths, model_.ModelWidthBox, page);
  AddRow(widths, model_.PointScaleBox, page);
  left->addLayout(widths);
  for (CheckBox* box : {&model_.ShowPointsCheck, &model_.ShowCurveCheck, &model_.ZeroLinesCheck})
    left->addWidget(MakeCheck(*box, page));
  left->addStretch(1);
  layout->addLayout(left, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(MakeRadio(model_.ErrorGroup, page));
  right->addStretch(1);
  layout->addLayout(right);
  return page;
}

QWidget* GraphPropsWindow::CopyPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* form = new QFormLayout;
  AddRow(form, model_.CopyWidthBox, page);
  AddRow(form, model_.CopyHeightBox, page);
  layout->addLayout(form);
  layout->addStretch(1);
  return page;
}

ModalResult GraphPropsWindow::Run() {
  // exec blocks until accept or reject. Both OK and Apply-all give Ok.
  return exec() == QDialog::Accepted ? ModalResult::Ok : ModalResult::Cancel;
}

// Escape, the frame's close button and Cancel all end in reject, so each of them calls
// CancelButtonClick on the model before the dialog closes.
void GraphPropsWindow::reject() {
  model_.CancelButtonClick();
  QDialog::reject();
}

}  // namespace kelvaris::qt
