#include <gtest/gtest.h>

#include <QDir>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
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
#include "qt_test_support.h"
#include "synthetic_run.h"

namespace kelvaris::qt {
namespace {

// The shown main window with the fitting window that runs a fit.
class KineticsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ws.SetDialogParent(&window);
    ws.RegisterModal(app.FitProgDialog->Form.Name(), [this] { return progress.Run(); });
    window.resize(1100, 700);
    form.Form.SetVisible(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  void TearDown() override { ws.RegisterModal(app.FitProgDialog->Form.Name(), nullptr); }

  QtWindowSystem ws;
  TApplication app{ws, {}, ""};
  MainWindow window{*app.MainForm};
  FitProgressWindow progress{*app.FitProgDialog, &window};
  TMainForm& form = *app.MainForm;
};

// A generated 1:1 run fitted from the window: the model's radio button,
// the Fit button and the progress window that runs the fit and closes.
TEST_F(KineticsWindowTest, TheFitRunsInItsWindowAndThePageShowsTheResult) {

  const synth::RunShape shape;
  const std::string path = QDir::tempPath().toStdString() + "/kelvaris-kinetics-run.txt";
  std::ofstream(path) << synth::HeaderlessText(shape);
  ASSERT_TRUE(form.Load({.paths = {path}}).loaded);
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
  QTimer::singleShot(20000, &progress, [this] { progress.done(QDialog::Rejected); });
  auto* fit = window.findChild<QToolButton*>("FitButton");
  ASSERT_NE(fit, nullptr);
  // The idle step enables Fit once the flow cell has a model; an idle step
  // taken before the model was chosen may have left it disabled.
  ASSERT_TRUE(test::WaitFor([&] { return fit->isEnabled(); }));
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

  // The intervals button fills the table under it, the checks show in
  // their own box; neither covers the page's other panels.
  auto* intervals = window.findChild<QToolButton*>("IntervalsButton");
  ASSERT_NE(intervals, nullptr);
  QTest::mouseClick(intervals, Qt::LeftButton);
  QTest::qWait(20);
  auto* intervalArea = window.findChild<QScrollArea*>("KinIntervalGridArea");
  auto* checks = window.findChild<QPlainTextEdit*>("KinChecksBox");
  ASSERT_NE(intervalArea, nullptr);
  ASSERT_NE(checks, nullptr);
  EXPECT_TRUE(intervalArea->isVisible());
  EXPECT_GT(intervalArea->height(), 2 * QFontMetrics(intervalArea->font()).height()) << "header and a row at least";
  EXPECT_EQ(checks->isVisible(), !form.KinChecksBox.Text().empty());
  EXPECT_EQ(checks->toPlainText().toStdString(), form.KinChecksBox.Text());
  EXPECT_TRUE(checks->isReadOnly());
  auto rectOf = [&](const char* name) {
    QWidget* w = window.findChild<QWidget*>(name);
    return w && w->isVisible() ? QRect(w->mapTo(&window, QPoint(0, 0)), w->size()) : QRect();
  };
  const char* others[] = {"KinGridArea", "KinStatusPanel", "IntervalsButton", "StartKinBox", "KinChecksBox"};
  for (const char* other : others)
    EXPECT_FALSE(rectOf("KinIntervalGridArea").intersects(rectOf(other))) << other;
  EXPECT_FALSE(rectOf("KinChecksBox").intersects(rectOf("KinStatusPanel")));
  EXPECT_FALSE(rectOf("KinChecksBox").intersects(rectOf("StartKinBox")));
  if (const char* shot = std::getenv("KELVARIS_SCREENSHOT_KINETICS")) window.grab().save(shot);
}

// The real kinetics run of a four-flow-cell instrument, from its compound
// document to ka, kd and KD in the window, as a user would: Zero, Crop, the
// reference flow cell, then the 1:1 model on flow cell 4 over the injection.
TEST_F(KineticsWindowTest, TheRealCompoundRunFitsInTheWindow) {
  ASSERT_TRUE(form.Load({.paths = {KELVARIS_TEST_DATA "/t200_b2_binding.blr"}}).loaded);

  ASSERT_TRUE(form.Pages.UserSelect(pgZero));
  form.StartZeroBox.UserSetText("95");
  form.StopZeroBox.UserSetText("110");
  form.ZeroCheck.UserClick();
  ASSERT_TRUE(form.Pages.UserSelect(pgCrop));
  form.StartCropBox.UserSetText("80");
  form.StopCropBox.UserSetText("850");
  form.CropCheck.UserClick();
  ASSERT_TRUE(form.Pages.UserSelect(pgReference));
  form.ReferenceCombo.UserSelect(1);  // flow cell 3: the run holds flow cells 3 and 4 only
  ASSERT_TRUE(form.Pages.UserSelect(pgKinetics));
  form.KinFcTab.UserSelect(form.KineticTabOf(4));
  QTest::qWait(20);
  auto* oneToOne = window.findChild<QRadioButton*>("KinkakdButton");
  ASSERT_NE(oneToOne, nullptr);
  QTest::mouseClick(oneToOne, Qt::LeftButton, {}, QPoint(6, oneToOne->height() / 2));
  form.StartKinBox.UserSetText("117");
  form.EndKinBox.UserSetText("465");

  // The idle step enables Fit once the flow cell has a model.
  auto* fitButton = window.findChild<QToolButton*>("FitButton");
  ASSERT_TRUE(test::WaitFor([&] { return fitButton->isEnabled(); }));
  QTimer::singleShot(20000, &progress, [this] { progress.done(QDialog::Rejected); });
  QTest::mouseClick(fitButton, Qt::LeftButton);
  EXPECT_EQ(form.KineticStatusText(4), "Fit OK");
  // The command line gives the same fit: ka 1.8075e6, kd 4.5030e-4, Rmax 18.471.
  const TCurveKinetics* fitted = nullptr;
  for (const TCurveKinetics& k : form.Experiment.Kinetics)
    if (k.model == 2) fitted = &k;
  ASSERT_NE(fitted, nullptr);
  EXPECT_NEAR(fitted->slot[ksKa].value / 1.8075e6, 1, 1e-3);
  EXPECT_NEAR(fitted->slot[ksKd].value / 4.5030e-4, 1, 1e-3);
  EXPECT_NEAR(fitted->slot[ksRmax].value / 18.471, 1, 1e-3);
  QTest::qWait(20);
  if (const char* shot = std::getenv("KELVARIS_SCREENSHOT_KINETICS_REAL")) window.grab().save(shot);
}

// The real compound run (flow cells 3 and 4 only) dropped while the
// Kinetics page is on show: the page follows at once with the run's two
// tabs, opens on flow cell 3 without a warning, and with model None shows
// no red status panel; the panel under a model keeps its own height.
TEST_F(KineticsWindowTest, ARunDroppedOnTheKineticsPageShowsItsFlowCells) {
  form.LoadDroppedFile(KELVARIS_SOURCE_DIR "/examples/demo_run.txt");
  ASSERT_TRUE(form.Pages.UserSelect(pgKinetics));
  form.LoadDroppedFile(KELVARIS_TEST_DATA "/t200_b2_binding.blr");
  QTest::qWait(20);
  auto* tabs = window.findChild<QTabBar*>("KinFcTab");
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(0), "Flowcell 3");
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_EQ(form.KineticFlowCell(), 3);
  auto* warning = window.findChild<QWidget*>("KinWarningPanel");
  ASSERT_NE(warning, nullptr);
  EXPECT_FALSE(warning->isVisible()) << form.KinWarningLabel.Caption();
  auto* status = window.findChild<QWidget*>("KinStatusPanel");
  ASSERT_NE(status, nullptr);
  EXPECT_FALSE(status->isVisible()) << "model None: no fit to be red about";
  if (const char* shot = std::getenv("KELVARIS_SCREENSHOT_KINETICS_NONE")) window.grab().save(shot);

  auto* oneToOne = window.findChild<QRadioButton*>("KinkakdButton");
  ASSERT_NE(oneToOne, nullptr);
  QTest::mouseClick(oneToOne, Qt::LeftButton, {}, QPoint(6, oneToOne->height() / 2));
  QTest::qWait(20);
  EXPECT_TRUE(status->isVisible());
  EXPECT_LT(status->height(), 3 * status->sizeHint().height()) << "the panel is a line, not a block";
  // The two-rate table, "Res sd" included, is seen whole.
  auto* area = window.findChild<QScrollArea*>("KinGridArea");
  auto* grid = window.findChild<QWidget*>("KinGrid");
  ASSERT_NE(area, nullptr);
  ASSERT_NE(grid, nullptr);
  EXPECT_LE(grid->width(), area->viewport()->width());
}

}  // namespace
}  // namespace kelvaris::qt
