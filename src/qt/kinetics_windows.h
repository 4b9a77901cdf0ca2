// The windows of the Kinetics page's dialogs: "Kinetics options" and the
// "Fitting" progress window.
#pragma once

#include <QDialog>

#include "app/fit_progress_dialog.h"
#include "app/kinetics_options_dialog.h"
#include "platform/window_system.h"

class QTabWidget;
class QWidget;

namespace kelvaris::qt {

class KinOptionsWindow : public QDialog {
  Q_OBJECT

 public:
  KinOptionsWindow(TKinOptionsDlg& model, QWidget* parent);
  ~KinOptionsWindow() override;
  // Runs the dialog modally: OK only once the links pass their checks.
  ModalResult Run();
  QTabWidget* Tabs() const { return tabs_; }

 protected:
  void reject() override;

 private:
  QWidget* TimePage(RadioGroup& group, EditBox& box, CheckBox& check, TKelvarisGrid& grid);
  QWidget* GridPage(TKelvarisGrid& grid);
  QWidget* OptionsPage();

  TKinOptionsDlg& model_;
  QTabWidget* tabs_ = nullptr;
};

// Runs the fit at its first paint; closes itself after a fit that
// succeeded, else when Close is pressed.
class FitProgressWindow : public QDialog {
  Q_OBJECT

 public:
  FitProgressWindow(TFitProgDialog& model, QWidget* parent);
  ~FitProgressWindow() override;
  ModalResult Run();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void reject() override;

 private:
  TFitProgDialog& model_;
  QWidget* statusBar_ = nullptr;
  bool started_ = false;
};

}  // namespace kelvaris::qt
