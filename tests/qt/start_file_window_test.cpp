// The file named when the window starts opens as the Load command opens
// it: a method shows its analysis replayed on every page, and Fit works
// at once.
#include <gtest/gtest.h>

#include <QDir>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "app/application.h"
#include "qt/kinetics_windows.h"
#include "qt/main_window.h"
#include "qt/qt_window_system.h"

namespace kelvaris::qt {
namespace {

// The real window system, the Load dialog answered with one file.
class ChosenFile : public QtWindowSystem {
 public:
  std::string path;
  OpenDialogResult OpenFileDialog(const OpenDialogRequest& request) override {
    OpenDialogResult r;
    r.outcome = DialogOutcome::Accepted;
    r.path = path;
    r.filterIndex = 3;
    r.options = request.options;
    if (request.onFilterChange) request.onFilterChange(r.filterIndex, r.options);
    return r;
  }
};

// A program with its main window and fitting window shown, started with
// `arguments`.
struct ShownProgram {
  explicit ShownProgram(std::vector<std::string> arguments) : app(ws, std::move(arguments), "") {
    ws.SetDialogParent(&window);
    ws.RegisterModal(app.FitProgDialog->Form.Name(), [this] { return progress.Run(); });
    window.resize(1100, 720);
    form().Form.SetVisible(true);
  }
  ~ShownProgram() { ws.RegisterModal(app.FitProgDialog->Form.Name(), nullptr); }
  TMainForm& form() { return *app.MainForm; }
  QImage Page(int page) {
    EXPECT_TRUE(form().Pages.UserSelect(page)) << page;
    // Buttons follow the page at the next idle moment; both windows wait
    // for it.
    form().ApplicationIdle();
    QApplication::processEvents();
    QTest::qWait(30);
    return window.grab().toImage();
  }

  ChosenFile ws;
  TApplication app;
  MainWindow window{*app.MainForm};
  FitProgressWindow progress{*app.FitProgDialog, &window};
};

TEST(StartFileWindow, AMethodNamedAtStartShowsItsAnalysisAsTheLoadCommandDoes) {
  const std::string method = std::string(KELVARIS_SOURCE_DIR) + "/examples/demo_method.kvx";
  ShownProgram started({method});
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&started.window));
  // The first paint loads the file once the window is on screen.
  ASSERT_TRUE(QTest::qWaitFor([&] { return started.form().Experiment.DataLoaded; }));
  ShownProgram loaded({});
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&loaded.window));
  loaded.ws.path = method;
  loaded.form().LoadButton.Click();

  // The method's Zero, Bound and 1:1 fit replayed: the stages exist and
  // the Kinetics table has its columns.
  for (int stage : {stZero, stBound, stKinetics})
    EXPECT_TRUE(started.form().Experiment.StageExists(stage)) << "stage " << stage;
  const QString folder = qEnvironmentVariable("KELVARIS_SCREENSHOTS");
  for (int page = 0; page < kPageCount; ++page) {
    const QImage image = started.Page(page);
    if (!folder.isEmpty()) image.save(QDir(folder).filePath(QString("start_%1.png").arg(page, 2, 10, QChar('0'))));
    EXPECT_TRUE(image == loaded.Page(page)) << "page " << started.form().Pages.PageAt(page).caption;
  }
  EXPECT_EQ(started.form().KinGrid.Cell(1, 0), "k^a");

  // Fit works without another action first.
  ASSERT_TRUE(started.form().Pages.UserSelect(pgKinetics));
  QTimer::singleShot(20000, &started.progress, [&] { started.progress.done(QDialog::Rejected); });
  started.form().FitButton.Click();
  EXPECT_EQ(started.form().KineticStatusText(1), "Fit OK");
}

}  // namespace
}  // namespace kelvaris::qt
