// The Kelvaris program: the core's windows, created in their fixed order,
// drawn by their Qt views.
#include <QApplication>
#include <QDateTime>
#include <QIcon>
#include <QLocale>
#include <QMessageBox>

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

#include "app/application.h"
#include "qt/about_window.h"
#include "qt/app_windows.h"
#include "qt/graph_props_window.h"
#include "qt/kinetics_windows.h"
#include "qt/main_window.h"
#include "qt/print_prop_window.h"
#include "qt/qt_text.h"
#include "qt/qt_window_system.h"
#include "qt/reorder_window.h"
#include "qt/visibility_windows.h"
#include "qt/table_dialog_windows.h"

using namespace kelvaris;

namespace {

// --version and --help answer on the terminal, before any window (or a
// display to show it on) is needed; false for every other start.
bool AnsweredOnTerminal(int argc, char** argv) {
  // The first of --version or --help wins; every other argument is left to the normal start.
  for (int k = 1; k < argc; ++k) {
    if (std::strcmp(argv[k], "--version") == 0) {
      std::printf("kelvaris %s\n", KELVARIS_VERSION);
      return true;
    }
    if (std::strcmp(argv[k], "--help") == 0) {
      std::printf("usage: kelvaris [FILE]\n"
                  "Opens the window; FILE (a run or a .kvx method) is loaded as the Load command loads it.\n"
                  "  --version  print the version\n"
                  "  --help     print this text\n"
                  "kelvaris-cli does the same analysis without a window.\n");
      return true;
    }
  }
  return false;
}

// The program's name, and the desktop entry and icon the package installs:
// a desktop shows the window under that entry, with that icon.
void NameApplicationForDesktop() {
  qt::NameApplication();
  QGuiApplication::setDesktopFileName(QStringLiteral("org.kelvaris.Kelvaris"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.kelvaris.Kelvaris")));
}

// The files named at start, without the program and the options Qt took.
std::vector<std::string> FileArguments() {
  std::vector<std::string> arguments;
  // mid(1) drops the program's own path; QApplication has already removed the options it handles.
  for (const QString& a : QApplication::arguments().mid(1)) arguments.push_back(qt::PathFromQString(a));
  return arguments;
}

}  // namespace

int main(int argc, char** argv) {
  // Checked before QApplication is built, so these two answers need no display.
  if (AnsweredOnTerminal(argc, argv)) return 0;
  QApplication qapp(argc, argv);
  NameApplicationForDesktop();
  // Closing the last window does not end the program; the main window's closeEvent calls
  // QApplication::quit itself.
  QApplication::setQuitOnLastWindowClosed(false);
  // Read only once QApplication exists, since arguments() reflects what its constructor left.
  const std::vector<std::string> arguments = FileArguments();

  qt::QtWindowSystem ws;
  int result = 0;
  try {
    const SettingsFiles settings = DefaultSettingsFiles(ws.ProgramFolder());
    // The models are created first, and each view below takes a reference to one of them.
    TApplication app(ws, arguments, settings.path, settings.formerPath);
    auto splash = std::make_unique<qt::SplashWindow>(*app.TitleForm);
    auto mainWindow = std::make_unique<qt::MainWindow>(*app.MainForm);
    // Set right after the main window exists, before the other windows are made.
    ws.SetDialogParent(mainWindow.get());
    // Resizes the main window to the remembered size and makes closeEvent store the size back into
    // the same list.
    mainWindow->RememberSizeIn(&app.TitleForm->Recent);
    std::vector<std::unique_ptr<QWidget>> dialogs;
    for (TDialogWindow* d : std::initializer_list<TDialogWindow*>{
             app.PleaseWaitDlg.get()})
      dialogs.push_back(std::make_unique<qt::EmptyDialog>(*d, mainWindow.get()));
    auto reorder = std::make_unique<qt::ReorderWindow>(*app.ReorderDialog, mainWindow.get());
    // The window system finds a modal view by its form name; the lambda holds a raw pointer, so
    // the registration is removed before the view is reset after the loop.
    ws.RegisterModal(app.ReorderDialog->Form.Name(), [w = reorder.get()] { return w->Run(); });
    auto graphProps = std::make_unique<qt::GraphPropsWindow>(*app.GraphPropDlg, mainWindow.get());
    ws.RegisterModal(app.GraphPropDlg->Form.Name(), [w = graphProps.get()] { return w->Run(); });
    auto kinOptions = std::make_unique<qt::KinOptionsWindow>(*app.KinOptionsDlg, mainWindow.get());
    ws.RegisterModal(app.KinOptionsDlg->Form.Name(), [w = kinOptions.get()] { return w->Run(); });
    auto fitProgress = std::make_unique<qt::FitProgressWindow>(*app.FitProgDialog, mainWindow.get());
    ws.RegisterModal(app.FitProgDialog->Form.Name(), [w = fitProgress.get()] { return w->Run(); });
    auto hide = std::make_unique<qt::HideWindow>(*app.HideDialog, mainWindow.get());
    ws.RegisterModal(app.HideDialog->Form.Name(), [w = hide.get()] { return w->Run(); });
    auto chop = std::make_unique<qt::ChopWindow>(*app.ChopDialog, mainWindow.get());
    ws.RegisterModal(app.ChopDialog->Form.Name(), [w = chop.get()] { return w->Run(); });
    auto savePlot = std::make_unique<qt::SavePlotWindow>(*app.SavePlotDialog, mainWindow.get());
    ws.RegisterModal(app.SavePlotDialog->Form.Name(), [w = savePlot.get()] { return w->Run(); });
    auto units = std::make_unique<qt::UnitsWindow>(*app.TableDialog, mainWindow.get());
    ws.RegisterModal(app.TableDialog->Form.Name(), [w = units.get()] { return w->Run(); });
    // The report date is the locale's short date, two spaces, and then its long time, all taken at
    // the moment the report asks.
    app.MainForm->ReportDateText = [] {
      const QLocale locale;
      const QDateTime now = QDateTime::currentDateTime();
      return qt::FromQString(locale.toString(now.date(), QLocale::ShortFormat) + "  " +
                             locale.toString(now.time(), QLocale::LongFormat));
    };
    auto printProps = std::make_unique<qt::PrintPropWindow>(*app.PrintPropDialog, mainWindow.get());
    ws.RegisterModal(app.PrintPropDialog->Form.Name(), [w = printProps.get()] { return w->Run(); });
    auto about = std::make_unique<qt::AboutWindow>(*app.AboutDialog, mainWindow.get());
    ws.RegisterModal(app.AboutDialog->Form.Name(), [w = about.get()] { return w->Run(); });
    // Unlike the dialogs, the progress window is not registered as a modal.
    auto progress = std::make_unique<qt::ProgressWindow>(*app.ProgForm, mainWindow.get());
    // Returns when closeEvent calls QApplication::quit.
    result = qapp.exec();
    // Views go before the models they draw.
    progress.reset();
    ws.RegisterModal(app.AboutDialog->Form.Name(), nullptr);
    about.reset();
    ws.RegisterModal(app.ReorderDialog->Form.Name(), nullptr);
    reorder.reset();
    ws.RegisterModal(app.GraphPropDlg->Form.Name(), nullptr);
    graphProps.reset();
    ws.RegisterModal(app.KinOptionsDlg->Form.Name(), nullptr);
    kinOptions.reset();
    ws.RegisterModal(app.FitProgDialog->Form.Name(), nullptr);
    fitProgress.reset();
    ws.RegisterModal(app.HideDialog->Form.Name(), nullptr);
    hide.reset();
    ws.RegisterModal(app.ChopDialog->Form.Name(), nullptr);
    chop.reset();
    ws.RegisterModal(app.SavePlotDialog->Form.Name(), nullptr);
    savePlot.reset();
    ws.RegisterModal(app.TableDialog->Form.Name(), nullptr);
    units.reset();
    ws.RegisterModal(app.PrintPropDialog->Form.Name(), nullptr);
    printProps.reset();
    dialogs.clear();
    mainWindow.reset();
    splash.reset();
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, kApplicationTitle, QString::fromUtf8(e.what()));
    return 1;
  }
  return result;
}
