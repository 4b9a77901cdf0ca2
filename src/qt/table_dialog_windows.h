// The windows of two small dialogs: "Save selected" of the Result page and
// "Set Concentration Units" of the table menu.
#pragma once

#include <QDialog>

#include "app/save_plot_dialog.h"
#include "app/units_dialog.h"
#include "platform/window_system.h"

class QListWidget;

namespace kelvaris::qt {

class SavePlotWindow : public QDialog {
 public:
  SavePlotWindow(TSavePlotDialog& model, QWidget* parent);
  ~SavePlotWindow() override;
  ModalResult Run();

 private:
  void ShowItems();
  TSavePlotDialog& model_;
  QListWidget* list_ = nullptr;
};

class UnitsWindow : public QDialog {
 public:
  UnitsWindow(TTableDialog& model, QWidget* parent);
  ModalResult Run() { return exec() == QDialog::Accepted ? ModalResult::Ok : ModalResult::Cancel; }
};

}  // namespace kelvaris::qt
