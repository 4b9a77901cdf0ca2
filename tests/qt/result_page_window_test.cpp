// The Result page in the window and in the tool's page picture: one graph
// widget per result graph, placed by the page's layout rule.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTabWidget>
#include <sstream>

#include "analysed_form.h"
#include "app/application.h"
#include "cli/cli_runner.h"
#include "qt/main_window.h"
#include "qt/plot_image.h"
#include "qt/plot_widget.h"
#include "qt/qt_window_system.h"
#include "qt_test_support.h"
#include "synthetic_plain_text.h"
#include "synthetic_run.h"
#include "test_support.h"

namespace kelvaris::qt {
namespace {

// Dark pixels inside a rectangle of the picture.
int DarkPixels(const QImage& image, const Rect& r) {
  int dark = 0;
  // The loop bounds clip the rectangle to the image, so a Rect reaching past the right or bottom
  // edge counts only the pixels inside it; right and bottom are exclusive.
  for (int y = r.top; y < r.bottom && y < image.height(); ++y)
    for (int x = r.left; x < r.right && x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 100;
  return dark;
}

// Builds the tool's arguments in the order a user would work: the data file, then the sample
// concentrations in rows 1 to 4 of SampleGrid's first column.
std::vector<std::string> AnalysedIsothermArgs(const std::string& data) {
  std::vector<std::string> args{data};
  // Row 1 to 4 reads kIsothermSamples[0] to [3], so that list needs at least four entries.
  for (int row = 1; row <= 4; ++row)
    args.insert(args.end(), {"--set", "SampleGrid[" + std::to_string(row) + ",1]=" + kelvaris::test::kIsothermSamples[row - 1]});
  // The settings apply in order: reference cell 1, a bound window from 15 to 25, an affinity fit
  // on tab #1, then the Result page with the concentration and trend graphs switched on.
  args.insert(args.end(), {"--page", "Ref", "--set", "ReferenceCombo=#1", "--page", "Bound", "--set", "StartBoundBox=15", "--set", "StopBoundBox=25", "--set",
                           "BoundCheck=on", "--page", "Affinity", "--set", "FitFcTab=#1", "--set", "FitCheck=on",
                           "--page", "Result", "--set", "ShowConcButton=on", "--set", "ShowTrendButton=on"});
  return args;
}

TEST(ResultPageWindow, TheToolDrawsTheWholePageAsLaidOut) {
  // Routes --plot through WritePicture so the page is written as a PNG file.
  SetPictureWriter(WritePicture);
  kelvaris::test::TempDir dir;
  const std::string png = dir.Path() + "/page.png";
  std::vector<std::string> args = AnalysedIsothermArgs(dir.Write("run.txt", kelvaris::test::IsothermRunText()));
  args.insert(args.end(), {"--size", "900x600", "--plot", "Result", png});
  // With KELVARIS_SCREENSHOT_DIR set, a second picture of the same page goes there and --json is
  // added; the checks below read only the first PNG.
  if (qEnvironmentVariableIsSet("KELVARIS_SCREENSHOT_DIR"))
    args.insert(args.end(), {"--plot", "Result", qEnvironmentVariable("KELVARIS_SCREENSHOT_DIR").toStdString() + "/page.png", "--json"});
  std::ostringstream out, err;
  ASSERT_EQ(RunCli(args, out, err), 0) << err.str();
  QImage image(QString::fromStdString(png));
  ASSERT_EQ(image.size(), QSize(900, 600));
  // Three graphs of the active flow cell at 900 x 600: two columns of
  // 450 x 300 tie with three of 300 x 600, and the fewer columns win.
  for (int i = 0; i < 3; ++i) {
    // Cells fill row by row: i=0 gives (0,0)-(450,300), i=1 gives (450,0)-(900,300), i=2 gives
    // (0,300)-(450,600).
    const Rect cell{(i % 2) * 450, (i / 2) * 300, (i % 2) * 450 + 450, (i / 2) * 300 + 300};
    // More than 200 dark pixels means axes or curves were drawn, not only a background.
    EXPECT_GT(DarkPixels(image, cell), 200) << "graph " << i + 1 << " is drawn in its cell";
  }
  EXPECT_EQ(DarkPixels(image, Rect{450, 300, 900, 600}), 0) << "the fourth cell stays empty";
}

TEST(ResultPageWindow, TheWindowShowsAWidgetPerGraphWhereTheLayoutPutsIt) {
  QtWindowSystem ws;
  TApplication app{ws, {}, ""};
  MainWindow window{*app.MainForm};
  window.resize(1400, 900);
  app.MainForm->Form.SetVisible(true);
  TMainForm& form = *app.MainForm;
  kelvaris::test::TempDir dir;
  ASSERT_TRUE(kelvaris::test::LoadAnalysed(form, dir.Write("run.txt", kelvaris::test::IsothermRunText()),
                                           {.samples = kelvaris::test::IsothermSamples(),
                                            .referenceCell = 1,
                                            .bound = kelvaris::test::StageWindow{"15", "25"}}));
  ASSERT_TRUE(form.Pages.UserSelect(pgResult));
  // Clicking ShowConcButton leaves two graphs on the page; clicking it again further down leaves
  // one, so the button toggles that graph.
  form.ShowConcButton.Click();
  QApplication::processEvents();
  auto* panel = window.findChild<QWidget*>("ResultPanel");
  ASSERT_NE(panel, nullptr);
  // WaitFor runs events until the panel is shown and laid out wider than 100 px, and fails after
  // its 3-second default.
  ASSERT_TRUE(test::WaitFor([&] { return panel->isVisible() && panel->width() > 100; }));
  const auto widgets = panel->findChildren<PlotWidget*>();
  ASSERT_EQ(widgets.size(), 2);
  // The rectangles are computed for the panel's current size, so they match the widgets only once
  // the layout has settled.
  const std::vector<Rect> rects = form.ResultGraphRects(panel->width(), panel->height());
  for (PlotWidget* w : widgets) {
    // ResultGraphIndex maps the widget's plot back to its slot in the layout; a negative index
    // means the plot is not one of the form's result graphs.
    const int i = form.ResultGraphIndex(w->Plot());
    ASSERT_GE(i, 0);
    EXPECT_EQ(w->geometry(), QRect(rects[i].left, rects[i].top, rects[i].Width(), rects[i].Height()));
  }
  // Fewer graphs: the widgets follow.
  form.ShowConcButton.Click();
  QApplication::processEvents();
  EXPECT_EQ(panel->findChildren<PlotWidget*>().size(), 1);
  if (qEnvironmentVariableIsSet("KELVARIS_SCREENSHOT_DIR")) {
    // Each of the three buttons is clicked once before the grab; nothing is checked after this.
    for (Action* b : {&form.ShowConcButton, &form.ShowTrendButton, &form.ShowLigandButton}) b->Click();
    QApplication::processEvents();
    window.grab().save(qEnvironmentVariable("KELVARIS_SCREENSHOT_DIR") + "/result_page.png");
  }
}

}  // namespace
}  // namespace kelvaris::qt

namespace kelvaris::qt {
namespace {

// A generated four-flow-cell run analysed to affinity and kinetics fills the
// page with every kind of graph, each one a widget of its own.
TEST(ResultPageWindow, AFourFlowCellRunFillsThePage) {
  QtWindowSystem ws;
  TApplication app{ws, {}, ""};
  MainWindow window{*app.MainForm};
  // A larger window than the other test, so that fifteen graphs each get more than 50 px a side.
  window.resize(1600, 1000);
  app.MainForm->Form.SetVisible(true);
  TMainForm& form = *app.MainForm;
  kelvaris::test::TempDir dir;
  synth::RunShape shape;
  shape.flowCells = 4;
  // Four flow cells with cell 1 as the reference leave three active cells, which are the tabs 1 to
  // 3 used below.
  ASSERT_TRUE(form.Load({.paths = {dir.Write("run.txt", synth::FlowCellLabelledText(shape))}}).loaded);
  for (int k = 0; k < shape.curves; ++k)
    ASSERT_TRUE(kelvaris::test::TypeIntoCell(form.SampleGrid, 1, k + 1,
                                             std::to_string(synth::ConcentrationOf(shape, k) * 1e9) + "n"));
  ASSERT_TRUE(form.Pages.UserSelect(pgReference));
  form.ReferenceCombo.UserSelect(1);
  ASSERT_TRUE(form.Pages.UserSelect(pgBound));
  form.StartBoundBox.UserSetText("70");
  form.StopBoundBox.UserSetText("78");
  form.BoundCheck.UserClick();
  ASSERT_TRUE(form.Pages.UserSelect(pgFit));
  for (int tab = 1; tab <= 3; ++tab) {
    ASSERT_TRUE(form.FitFcTab.UserSelect(tab));
    form.FitCheck.UserClick();
  }
  ASSERT_TRUE(form.Pages.UserSelect(pgKinetics));
  for (int tab = 1; tab <= 3; ++tab) {
    ASSERT_TRUE(form.KinFcTab.UserSelect(tab));
    form.KinkakdButton.UserClick();
    form.StartKinBox.UserSetText("20");
    form.EndKinBox.UserSetText("80");
    // The fit window and the kakd choice are set on each tab before EstimateButton runs the
    // kinetic fit for that tab.
    form.EstimateButton.Click();
  }
  ASSERT_TRUE(form.Pages.UserSelect(pgResult));
  for (Action* b : {&form.ShowConcButton, &form.ShowTrendButton, &form.ShowModelButton, &form.ShowResidualButton})
    b->Click();
  QApplication::processEvents();
  // Five graph kinds on three active flow cells make 5 × 3 = 15 plots.
  ASSERT_EQ(form.ResultPlots.size(), 15u) << "five kinds on three active flow cells";
  auto* panel = window.findChild<QWidget*>("ResultPanel");
  ASSERT_NE(panel, nullptr);
  const auto widgets = panel->findChildren<PlotWidget*>();
  ASSERT_EQ(widgets.size(), 15);
  // Each widget must be shown and larger than 50 px in both directions, so none is collapsed by
  // the layout.
  for (PlotWidget* w : widgets) EXPECT_TRUE(w->isVisible() && w->width() > 50 && w->height() > 50);
  if (qEnvironmentVariableIsSet("KELVARIS_SCREENSHOT_DIR"))
    window.grab().save(qEnvironmentVariable("KELVARIS_SCREENSHOT_DIR") + "/four_flow_cells.png");
}

}  // namespace
}  // namespace kelvaris::qt
