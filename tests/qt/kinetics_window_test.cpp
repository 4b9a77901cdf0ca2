#include <gtest/gtest.h>

#include <QDir>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <fstream>

#include "app/application.h"
#include "model/numbers.h"
#include "qt/kinetics_windows.h"
#include "qt/main_window.h"
#include "qt/qt_window_system.h"
#include "synthetic_run.h"

namespace kelvaris::qt {
namespace {

// A generated 1:1 run fitted from the window: the model's radio button,
// the Fit button and the progress window that runs the fit and closes.
TEST(KineticsWindowTest, TheFitRunsInItsWindowAndThePageShowsTheResult) {
  QtWindowSystem ws;
  TApplication app{ws, {}, ""};
  MainWindow window{*app.MainForm};
  ws.SetDialogParent(&window);
  FitProgressWindow progress(*app.FitProgDialog, &window);
  ws.RegisterModal(app.FitProgDialog->Form.Name(), [&progress] { return progress.Run(); });
  window.resize(1100, 700);
  TMainForm& form = *app.MainForm;
  form.Form.SetVisible(true);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  const synth::RunShape shape;
  const std::string path = QDir::tempPath().toStdString() + "/kelvaris-kinetics-run.txt";
  std::ofstream(path) << synth::HeaderlessText(shape);
  ASSERT_TRUE(form.LoadDataFile(path, true));
  std::remove(path.c_str());
  for (int k = 0; k < shape.curves; ++k)
    form.SampleGrid.SetCell(1, k + 1, FormatNumber("", synth::ConcentrationOf(shape, k) * 1e9) + "nM");
  form.Experiment.SampleTableEdited = true;
  ASSERT_TRUE(form.Pages.UserSelect(pgKinetics));
  QTest::qWait(20);

  auto* oneToOne = window.findChild<QRadioButton*>("KinkakdButton");
  ASSERT_NE(oneToOne, nullptr);
  ASSERT_TRUE(oneToOne->isVisible());
  QTest::mouseClick(oneToOne, Qt::LeftButton, {}, QPoint(6, oneToOne->height() / 2));
  EXPECT_TRUE(form.KinkakdButton.Checked());
  EXPECT_FALSE(form.NoKinButton.Checked());
  EXPECT_TRUE(oneToOne->isChecked());
  QTest::mouseClick(oneToOne, Qt::LeftButton, {}, QPoint(6, oneToOne->height() / 2));
  EXPECT_TRUE(oneToOne->isChecked()) << "a radio button pressed again stays on";
  form.StartKinBox.UserSetText("20");
  form.EndKinBox.UserSetText("80");

  // A fit that never ends would hold the test: the window is closed after 20 s.
  QTimer::singleShot(20000, &progress, [&progress] { progress.done(QDialog::Rejected); });
  auto* fit = window.findChild<QToolButton*>("FitButton");
  ASSERT_NE(fit, nullptr);
  QTest::mouseClick(fit, Qt::LeftButton);
  EXPECT_EQ(form.KineticStatusText(1), "Fit OK");
  EXPECT_FALSE(progress.isVisible());
  EXPECT_NEAR(form.Experiment.Kinetics[0].slot[ksKa].value / shape.ka, 1, 0.02);
  EXPECT_NEAR(form.Experiment.Kinetics[0].slot[ksKd].value / shape.kd, 1, 0.03);
  QTest::qWait(20);
  for (const char* name : {"KinPlot", "ResPlot", "KinGrid", "KinStatusPanel"}) {
    auto* widget = window.findChild<QWidget*>(name);
    ASSERT_NE(widget, nullptr) << name;
    EXPECT_TRUE(widget->isVisible()) << name;
  }
  EXPECT_EQ(window.findChild<QWidget*>("KinStatusPanel")->palette().color(QPalette::Window), QColor(0, 0xC0, 0));
  if (const char* shot = std::getenv("KELVARIS_SCREENSHOT_KINETICS")) window.grab().save(shot);
}

}  // namespace
}  // namespace kelvaris::qt
