/*
 * Builds the Qt windows of the save-selected-graphs and units dialogs over their models.
 * SavePlotWindow fills a checkable list from the model's graph names and ticks, rebuilds it
 * whenever OnTicksChanged fires, and writes the user's ticks back. UnitsWindow binds the model's
 * units group to a group box. Both end with the same OK and Cancel row, and each Run maps the
 * dialog's result to ModalResult.
 */
#include "qt/table_dialog_windows.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "qt/control_binders.h"
#include "qt/qt_text.h"

namespace kelvaris::qt {

namespace {

// OK-style and Cancel-style buttons under the dialog's content.
void AddButtons(QDialog* dialog, QVBoxLayout* layout, Action& ok, Action& cancel) {
  auto* row = new QHBoxLayout();
  row->addStretch(1);
  // Only the first action accepts the dialog; the second rejects it.
  for (Action* a : {&ok, &cancel}) {
    auto* button = new QPushButton(ToQString(a->Caption()), dialog);
    button->setObjectName(ToQString(a->Name()));
    row->addWidget(button);
    const bool accept = a == &ok;
    QObject::connect(button, &QPushButton::clicked, dialog, [dialog, accept] { accept ? dialog->accept() : dialog->reject(); });
    // The accepting button is the default, so Enter accepts.
    if (accept) button->setDefault(true);
  }
  layout->addLayout(row);
}

}  // namespace

SavePlotWindow::SavePlotWindow(TSavePlotDialog& model, QWidget* parent) : QDialog(parent), model_(model) {
  setObjectName("SavePlotDialog");
  setWindowTitle(ToQString(model.Form.Caption()));
  auto* layout = new QVBoxLayout(this);
  list_ = new QListWidget(this);
  list_->setObjectName("GraphList");
  layout->addWidget(list_, 1);
  AddButtons(this, layout, model.SaveButton, model.CancelButton);
  // The model calls back when ticks change so the list is rebuilt. The destructor clears this
  // before the window goes away.
  model_.OnTicksChanged = [this] { ShowItems(); };
  connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    const int row = list_->row(item);
    const bool on = item->checkState() == Qt::Checked;
    // Writing back only on a real change keeps the model from being told a state it already holds.
    if (model_.Ticked(row) != on) model_.SetTicked(row, on);
  });
  resize(320, 300);
}

SavePlotWindow::~SavePlotWindow() { model_.OnTicksChanged = nullptr; }

void SavePlotWindow::ShowItems() {
  // Blocked so that rebuilding the items fires no itemChanged and writes nothing back into the
  // model.
  const QSignalBlocker block(list_);
  list_->clear();
  const auto& items = model_.GraphList.Items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    auto* item = new QListWidgetItem(ToQString(items[i]), list_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Row i of the list stands for item i of the model, which the itemChanged handler relies on
    // when it passes the row.
    item->setCheckState(model_.Ticked(static_cast<int>(i)) ? Qt::Checked : Qt::Unchecked);
  }
}

ModalResult SavePlotWindow::Run() {
  // Filled just before showing, so the list reflects the model at that moment.
  ShowItems();
  return exec() == QDialog::Accepted ? ModalResult::Ok : ModalResult::Cancel;
}

UnitsWindow::UnitsWindow(TTableDialog& model, QWidget* parent) : QDialog(parent) {
  setObjectName("TableDialog");
  setWindowTitle(ToQString(model.Form.Caption()));
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(this);
  group->setObjectName("UnitsGroup");
  // The group's contents come from the binding rather than being built here.
  Bind(model.UnitsGroup, group);
  layout->addWidget(group);
  AddButtons(this, layout, model.OKButton, model.CancelButton);
}

}  // namespace kelvaris::qt
