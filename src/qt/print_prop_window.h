// The "Print" dialog's window: the "Sections", "Printer" and "Experiment"
// pages, and "Print", "Save as PDF..." and "Cancel".
#pragma once

#include <QDialog>

#include "app/print_prop_dialog.h"
#include "platform/window_system.h"

namespace kelvaris::qt {

class PrintPropWindow : public QDialog {
 public:
  PrintPropWindow(TPrintPropDialog& model, QWidget* parent);
  ~PrintPropWindow() override;
  ModalResult Run();

 protected:
  void reject() override;

 private:
  TPrintPropDialog& model_;
};

}  // namespace kelvaris::qt
