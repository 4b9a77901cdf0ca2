// The "Hide / Show" and "Chop cycle" windows worked with the mouse, as a
// user would: the data come from a generated run loaded into the program.
#include <gtest/gtest.h>

#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <cstdio>
#include <fstream>

#include "app/application.h"
#include "qt/main_window.h"
#include "qt/plot_widget.h"
#include "qt/qt_window_system.h"
#include "qt/visibility_windows.h"
#include "qt_test_support.h"
#include "synthetic_run.h"

namespace kelvaris::qt {
namespace {

class VisibilityWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(1000, 650);
    ws.SetDialogParent(&window);
    ws.RegisterModal(app.HideDialog->Form.Name(), [this] { return hide.Run(); });
    ws.RegisterModal(app.ChopDialog->Form.Name(), [this] { return chop.Run(); });
    synth::RunShape shape;
    shape.curves = 4;
    shape.points = 601;
    shape.step = 1;
    const std::string path = QDir::tempPath().toStdString() + "/kelvaris-visibility-run.txt";
    std::ofstream(path) << synth::HeaderlessText(shape);
    form().Form.SetVisible(true);
    ASSERT_TRUE(form().Load({.paths = {path}}).loaded);
    std::remove(path.c_str());
  }
  void TearDown() override {
    ws.RegisterModal(app.HideDialog->Form.Name(), nullptr);
    ws.RegisterModal(app.ChopDialog->Form.Name(), nullptr);
  }
  TMainForm& form() { return *app.MainForm; }

  QtWindowSystem ws;
  TApplication app{ws, {}, ""};
  MainWindow window{*app.MainForm};
  HideWindow hide{*app.HideDialog, &window};
  ChopWindow chop{*app.ChopDialog, &window};
};

// "Curve" mode: a click on the second row hides curve 2; the count shows
// it, the sample cell is hidden and Done reruns the chain.
TEST_F(VisibilityWindows, ClickingAnItemHidesItsCurvesAndDoneRerunsTheChain) {
  test::WhenShown<HideWindow>([](HideWindow* w) {
    QRadioButton* curve = nullptr;
    for (QRadioButton* r : w->findChildren<QRadioButton*>())
      if (r->text() == "Curve") curve = r;
    ASSERT_NE(curve, nullptr);
    QTest::mouseClick(curve, Qt::LeftButton, {}, QPoint(6, curve->height() / 2));
    QTest::mouseClick(w->List(), Qt::LeftButton, {}, QPoint(8, HideListWidget::kRowHeight + 5));
    QTest::qWait(20);
    if (const char* shot = std::getenv("KELVARIS_SCREENSHOT_HIDE")) w->grab().save(shot);
    QTest::mouseClick(w->findChild<QPushButton*>("DoneButton"), Qt::LeftButton);
  });
  form().HideButtonClick();
  const auto& items = app.HideDialog->HideListBox.Items();
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0], "(1/1)Curve 1");
  EXPECT_EQ(items[1], "(0/1)Curve 2");
  EXPECT_FALSE(app.HideDialog->HideListBox.Checked(1));
  EXPECT_TRUE(form().Experiment.Stage(stRaw).CurveFlags[1] & cfHiddenInjection);
  EXPECT_TRUE(form().SampleGrid.GetHidden(1, 2));
  EXPECT_EQ(form().Experiment.Stage(stData).CurveCount, 3);
}

// A cut mark by a double click, then OK: injection 3 becomes two curves.
// Zooming shows the scroll bars; zooming out hides them again.
TEST_F(VisibilityWindows, ADoubleClickInTheChopGraphPutsTheCutAndOkCuts) {
  form().SampleGrid.SetSelected(1, 3, true);
  test::WhenShown<ChopWindow>([](ChopWindow* w) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    PlotWidget* plot = w->Plot();
    TPlot& model = plot->Plot();
    ASSERT_TRUE(test::WaitFor([&] { return model.XScale() != 0; }));
    const QPoint at(static_cast<int>(model.PixelX(300)), static_cast<int>((model.PlotTop() + model.PlotBottom()) / 2));
    QTest::mousePress(plot, Qt::LeftButton, {}, at);
    QTest::mouseRelease(plot, Qt::LeftButton, {}, at);
    QTest::mouseDClick(plot, Qt::LeftButton, {}, at);
    ASSERT_EQ(model.GetChopCount(), 1);
    // A drag over part of the graph, then "Zoom in".
    const QPoint from(static_cast<int>(model.PixelX(100)), static_cast<int>(model.PlotTop() + 20));
    const QPoint to(static_cast<int>(model.PixelX(400)), static_cast<int>(model.PlotBottom() - 20));
    QTest::qWait(20);
    QTest::mousePress(plot, Qt::LeftButton, {}, from);
    QTest::mouseMove(plot, to);
    QTest::mouseRelease(plot, Qt::LeftButton, {}, to);
    auto* zoomIn = w->findChild<QToolButton*>("ZoomInButton");
    ASSERT_TRUE(test::WaitFor([&] { return zoomIn->isEnabled(); }));
    QTest::mouseClick(zoomIn, Qt::LeftButton);
    auto* bar = w->findChild<QScrollBar*>("HorzScrollBar");
    EXPECT_TRUE(bar->isVisible());
    EXPECT_GT(bar->value(), 0);
    QTest::qWait(20);
    if (const char* shot = std::getenv("KELVARIS_SCREENSHOT_CHOP")) w->grab().save(shot);
    QTest::mouseClick(w->findChild<QToolButton*>("ZoomOutButton"), Qt::LeftButton);
    EXPECT_FALSE(bar->isVisible());
    QTest::mouseClick(w->findChild<QPushButton*>("OKButton"), Qt::LeftButton);
  });
  form().RunTableCommand(tcChop);
  const TCurveSet& raw = form().Experiment.Stage(stRaw);
  ASSERT_EQ(raw.CurveCount, 5);
  EXPECT_EQ(form().Experiment.CurveInfo[3].Injection, 4);
  EXPECT_EQ(form().Experiment.CurveInfo[4].Injection, 5);
  // The mark sits where the double click was, within a pixel.
  EXPECT_NEAR(raw.TimeOf(2)[raw.PointCount[2] - 1], 300, 2);
  EXPECT_EQ(app.ChopDialog->ChopPlot.GetChopCount(), 0) << "the marks do not outlive the dialog";
}

}  // namespace
}  // namespace kelvaris::qt
