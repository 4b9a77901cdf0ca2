/*
 * Creates the application's windows in a fixed order, records their names in order_, and hands
 * each dialog to the main window. The destructor first clears those links in the main window, then
 * destroys the dialogs, the main window, the progress window and the splash window in turn.
 */
#include "app/application.h"

namespace kelvaris {

namespace {
// Builds a window and appends its name, so creation and the name order stay in step.
template <typename T, typename... Args>
std::unique_ptr<T> Create(std::vector<std::string>& order, const char* name, Args&&... args) {
  auto window = std::make_unique<T>(std::forward<Args>(args)...);
  order.emplace_back(name);
  return window;
}
}  // namespace

TApplication::TApplication(WindowSystem& ws, std::vector<std::string> arguments, std::string settingsPath,
                           const std::string& formerSettingsPath) {
  TitleForm = Create<TTitleForm>(order_, "TitleForm", ws, std::move(settingsPath), formerSettingsPath);
  // The progress window exists before the main window so that a load started
  // at its first paint can report; it still counts sixth in the order.
  ProgForm = std::make_unique<TProgForm>();
  MainForm = Create<TMainForm>(order_, "MainForm", ws, *TitleForm, *ProgForm, std::move(arguments));
  // The title form keeps a pointer to the main window's form, which the destructor clears before
  // the main window is destroyed.
  TitleForm->SetMainWindow(&MainForm->Form);
  HideDialog = Create<THideDialog>(order_, "HideDialog");
  GraphPropDlg = Create<TGraphPropsDialog>(order_, "GraphPropDlg", ws);
  MainForm->SetGraphPropsDialog(GraphPropDlg.get());
  PrintPropDialog = Create<TPrintPropDialog>(order_, "PrintPropDialog");
  MainForm->SetPrintDialog(PrintPropDialog.get());
  // The progress window's name is appended here rather than where it is created, which places it
  // sixth in the order.
  order_.emplace_back("ProgForm");
  TableDialog = Create<TTableDialog>(order_, "TableDialog");
  MainForm->SetUnitsDialog(TableDialog.get());
  ChopDialog = Create<TChopDialog>(order_, "ChopDialog");
  SavePlotDialog = Create<TSavePlotDialog>(order_, "SavePlotDialog");
  MainForm->SetSavePlotDialog(SavePlotDialog.get());
  KinOptionsDlg = Create<TKinOptionsDlg>(order_, "KinOptionsDlg", ws);
  PleaseWaitDlg = Create<TPleaseWaitDlg>(order_, "PleaseWaitDlg");
  FitProgDialog = Create<TFitProgDialog>(order_, "FitProgDialog", ws);
  ReorderDialog = Create<TReorderDialog>(order_, "ReorderDialog", ws);
  MainForm->SetReorderDialog(ReorderDialog.get());
  MainForm->SetKineticsDialogs(KinOptionsDlg.get(), FitProgDialog.get());
  MainForm->SetVisibilityDialogs(HideDialog.get(), ChopDialog.get());
  // Created without Create, so the About dialog has no entry in order_.
  AboutDialog = std::make_unique<TAboutDialog>(ws);
  MainForm->SetAboutDialog(AboutDialog.get());
}

// Finds the dialog that owns a form by comparing addresses across the eleven dialogs, skipping
// null ones; the title, main and progress windows are never returned.
TDialogWindow* TApplication::DialogOf(const Panel& form) const {
  for (TDialogWindow* d : std::initializer_list<TDialogWindow*>{
           HideDialog.get(), GraphPropDlg.get(), PrintPropDialog.get(), TableDialog.get(), ChopDialog.get(),
           SavePlotDialog.get(), KinOptionsDlg.get(), PleaseWaitDlg.get(), FitProgDialog.get(), ReorderDialog.get(), AboutDialog.get()})
    if (d && &d->Form == &form) return d;
  return nullptr;
}

TApplication::~TApplication() {
  // Dialogs and the main window first, the splash window last.
  if (MainForm) {
    MainForm->SetReorderDialog(nullptr);
    MainForm->SetSavePlotDialog(nullptr);
    MainForm->SetUnitsDialog(nullptr);
    MainForm->SetPrintDialog(nullptr);
    MainForm->SetGraphPropsDialog(nullptr);
    MainForm->SetKineticsDialogs(nullptr, nullptr);
    MainForm->SetVisibilityDialogs(nullptr, nullptr);
    MainForm->SetAboutDialog(nullptr);
  }
  // AboutDialog is not reset here and is left to member destruction.
  ReorderDialog.reset();
  FitProgDialog.reset();
  PleaseWaitDlg.reset();
  KinOptionsDlg.reset();
  SavePlotDialog.reset();
  ChopDialog.reset();
  TableDialog.reset();
  PrintPropDialog.reset();
  GraphPropDlg.reset();
  HideDialog.reset();
  // The title form's pointer to the main window is cleared before the main window goes.
  if (TitleForm) TitleForm->SetMainWindow(nullptr);
  MainForm.reset();
  ProgForm.reset();
  TitleForm.reset();
}

}  // namespace kelvaris
