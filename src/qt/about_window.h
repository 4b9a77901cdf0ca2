// The "About Kelvaris" window: the version in large type, the build date,
// the licences in a read-only text box, and OK and Help.
#pragma once

#include <QDialog>

#include "app/about_dialog.h"
#include "platform/window_system.h"

namespace kelvaris::qt {

class AboutWindow : public QDialog {
  Q_OBJECT

 public:
  AboutWindow(TAboutDialog& model, QWidget* parent);
  ModalResult Run();

 private:
  TAboutDialog& model_;
};

}  // namespace kelvaris::qt
