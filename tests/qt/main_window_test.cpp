/*
 * Drives the Qt main window through the model form it shows, in gtest cases that each build a
 * QtWindowSystem (or a subclass), a TApplication on it and a MainWindow bound to the application's
 * MainForm. Each case shows the form and waits for the window to be exposed. It then acts either
 * on Qt widgets found by object name or on the model's User* calls and checks that the other side
 * follows. Run data comes from the test data folder or from tab-separated text that LoadRunText
 * writes to a temporary file. The order that holds throughout is: clear Merge, Load, run the chain
 * from stRaw, select pages, then edit. When a KELVARIS_SCREENSHOT* environment variable names a
 * path, a grab of the window is saved there.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <cstdio>
#include <fstream>

#include "app/application.h"
#include "qt/main_window.h"
#include "qt/qt_window_system.h"

namespace kelvaris::qt {
namespace {

// The main window on an application of its own, shown as at start-up.
struct ShownWindow {
  // Members are built in declaration order (window system, application, window), so by the time
  // this body runs the MainWindow already watches the form it makes visible.
  ShownWindow() { app.MainForm->Form.SetVisible(true); }
  ShownWindow(int width, int height) {
    // Resized before the form is shown, so the first layout already uses the requested size.
    window.resize(width, height);
    app.MainForm->Form.SetVisible(true);
  }
  QtWindowSystem ws;
  // The application takes the window system by reference, which is why ws must be declared first.
  TApplication app{ws, {}, ""};
  // Binds to the form the application created; the window must outlive nothing it refers to, and
  // member order makes app outlive window.
  MainWindow window{*app.MainForm};
};

// Loads `text` through a temporary file, as the Load command would.
void LoadRunText(TMainForm& form, const std::string& text, const std::string& name) {
  // The file goes in Qt's temporary folder under the caller's name, so two tests writing different
  // names do not meet.
  const std::string path = QDir::tempPath().toStdString() + "/" + name;
  // The temporary ofstream is flushed and closed at the end of this statement, before Load opens
  // the file.
  std::ofstream(path) << text;
  // Merge is cleared before every load in these tests, so each load starts from the given file
  // alone.
  form.Merge = false;
  // A failed ASSERT_TRUE inside a void helper ends this helper only, not the calling test.
  ASSERT_TRUE(form.Load({.paths = {path}}).loaded);
  // Load has already read the file by now, so it can go.
  std::remove(path.c_str());
}

// The real window system with the open dialog answered by the test.
class ScriptedDialogs : public QtWindowSystem {
 public:
  // What the next OpenFileDialog call returns; a test fills it in before it clicks the button that
  // opens the dialog.
  OpenDialogResult next;
  // Answers at once with the scripted result, keeping the options the caller asked for and
  // reporting the scripted filter index through onFilterChange before returning.
  OpenDialogResult OpenFileDialog(const OpenDialogRequest& request) override {
    OpenDialogResult r = next;
    r.options = request.options;
    // onFilterChange may be empty, so it is only called when set.
    if (request.onFilterChange) request.onFilterChange(r.filterIndex, r.options);
    return r;
  }
};

TEST(MainWindowTest, LoadButtonLoadsTheChosenFileAndTheCaptionFollows) {
  const std::string path = std::string(KELVARIS_TEST_DATA) + "/headerless_two_curves.txt";
  ScriptedDialogs ws;
  TApplication app(ws, {}, "");
  MainWindow window(*app.MainForm);
  // Dialogs opened by the window system get the main window as parent.
  ws.SetDialogParent(&window);
  app.MainForm->Form.SetVisible(true);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // With no data loaded the caption is the program name alone.
  EXPECT_EQ(window.windowTitle(), "Kelvaris");

  auto* pages = window.findChild<QTabWidget*>("PageControl");
  ASSERT_NE(pages, nullptr);
  // The page control carries one tab per page of the form, twelve in all.
  EXPECT_EQ(pages->count(), 12);

  ws.next.outcome = DialogOutcome::Accepted;
  ws.next.path = path;
  // The scripted dialog accepts the test file with filter index 1.
  ws.next.filterIndex = 1;
  QToolButton* load = window.ButtonFor(app.MainForm->LoadButton);
  ASSERT_NE(load, nullptr);
  // The click lands at (8, 8), inside the button, and runs the form's Load command through the
  // scripted dialog.
  QTest::mouseClick(load, Qt::LeftButton, {}, QPoint(8, 8));
  // Lets the caption and list updates queued by the load reach the widgets.
  QApplication::processEvents();

  // The caption adds the file name without its extension: headerless_two_curves.txt gives
  // "Kelvaris - headerless_two_curves".
  EXPECT_EQ(window.windowTitle(), "Kelvaris - headerless_two_curves");
  EXPECT_TRUE(app.MainForm->Experiment.DataLoaded);
  auto* list = window.findChild<QListWidget*>("CurveList");
  ASSERT_NE(list, nullptr);
  // The test file holds two curves, so the list shows two entries.
  EXPECT_EQ(list->count(), 2);
  EXPECT_EQ(pages->tabText(0), "DATA");

  if (const char* shot = std::getenv("KELVARIS_SCREENSHOT")) window.grab().save(shot);
}

TEST(MainWindowTest, TheSampleTableShowsAfterALoadAndTakesTypedText) {
  const std::string path = std::string(KELVARIS_TEST_DATA) + "/headerless_two_curves.txt";
  ShownWindow shown{900, 600};
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
  MainWindow& window = shown.window;
  TMainForm& form = *shown.app.MainForm;
  auto* grid = window.findChild<QWidget*>("SampleGrid");
  ASSERT_NE(grid, nullptr);
  // The grid widget has no rows to show before data exists.
  EXPECT_FALSE(grid->isVisibleTo(&window)) << "no layout before a load";

  form.Merge = false;
  ASSERT_TRUE(form.Load({.paths = {path}}).loaded);
  // Running the chain from the raw stage fills the sample table the grid draws.
  form.RunChain(stRaw);
  QApplication::processEvents();
  EXPECT_TRUE(grid->isVisibleTo(&window));
  // The widget takes exactly the size the model's grid reports, so clicks in widget pixels meet
  // model cell rectangles.
  EXPECT_EQ(grid->size(), QSize(form.SampleGrid.TotalWidth(), form.SampleGrid.TotalHeight()));

  // A click on cell A2 and typing.
  const Rect cell = form.SampleGrid.CellRect(1, 2);
  // The click goes to the middle of the cell the model reports for column 1, row 2.
  QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
  // Keys go to whatever widget holds focus after the click, so the test need not know which editor
  // the grid opens.
  for (char ch : std::string("5nM")) QTest::keyClick(QApplication::focusWidget(), ch);
  // Return ends the edit and writes the text into the model cell.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(form.SampleGrid.Cell(1, 2), "5nM");
  // An edited sample table makes the method saveable.
  EXPECT_TRUE(form.SaveMethodButton.Enabled());

  if (const char* shot = std::getenv("KELVARIS_SCREENSHOT_DATA")) window.grab().save(shot);
  auto* pages = window.findChild<QTabWidget*>("PageControl");
  ASSERT_TRUE(form.Pages.UserSelect(pgCompound));
  QApplication::processEvents();
  // The tab index equals the page constant, so model pages and Qt tabs line up one to one.
  EXPECT_EQ(pages->currentIndex(), pgCompound);
  if (const char* shot = std::getenv("KELVARIS_SCREENSHOT_COMPOUND")) window.grab().save(shot);
}

TEST(MainWindowTest, CtrlZAndCtrlRUndoAndRedoEvenInsideAnEditBox) {
  const std::string path = std::string(KELVARIS_TEST_DATA) + "/headerless_two_curves.txt";
  ShownWindow shown{};
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
  MainWindow& window = shown.window;
  TMainForm& form = *shown.app.MainForm;
  form.Merge = false;
  ASSERT_TRUE(form.Load({.paths = {path}}).loaded);
  ASSERT_TRUE(form.Pages.UserSelect(pgZero));
  QApplication::processEvents();
  // The value before the edit, to compare against after undo.
  const std::string before = form.StartZeroBox.Text();

  auto* box = window.findChild<QLineEdit*>("StartZeroBox");
  ASSERT_NE(box, nullptr);
  box->setFocus();
  // With all text selected, the typed 7 replaces it instead of adding to it.
  box->selectAll();
  QTest::keyClick(box, '7');
  EXPECT_EQ(form.StartZeroBox.Text(), "7");
  // One typed character gives one entry in the program's undo list.
  ASSERT_EQ(form.UndoList.Count(), 1);

  // Ctrl+Z goes to the edit box itself, which has its own undo; the checks below show the
  // program's undo handled it.
  QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(form.StartZeroBox.Text(), before);
  // Both the model box and the Qt box show the undone text.
  EXPECT_EQ(box->text().toStdString(), before);
  EXPECT_EQ(form.UndoList.Cursor(), 0) << "the program's undo, not the box's own";
  EXPECT_TRUE(form.RedoButton.Enabled());
  // Ctrl+R goes to the window, not the box, and still redoes.
  QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(box->text().toStdString(), "7");
  // After the only entry is redone there is nothing left to redo, so the button turns off.
  EXPECT_FALSE(window.ButtonFor(form.RedoButton)->isEnabled());
}

TEST(MainWindowTest, ProcessingPagesShowTheirSourceAndResultGraphs) {
  const std::string path = std::string(KELVARIS_TEST_DATA) + "/headerless_two_curves.txt";
  ShownWindow shown{1000, 650};
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
  MainWindow& window = shown.window;
  TMainForm& form = *shown.app.MainForm;
  form.Merge = false;
  ASSERT_TRUE(form.Load({.paths = {path}}).loaded);
  form.RunChain(stRaw);
  form.RefreshDataPage();  // as the Load command does
  // A short wait lets the deferred paint of the data graph run, which is what sets its scale.
  QTest::qWait(20);
  auto* dataPlot = window.findChild<QWidget*>("DataPlot");
  ASSERT_NE(dataPlot, nullptr);
  EXPECT_TRUE(dataPlot->isVisible());
  EXPECT_GT(form.DataPlot.XScale(), 0) << "the Data page's graph has been drawn";

  // Each processing page shows a source graph above and a result graph below.
  for (int page : {pgZero, pgCrop, pgAlign, pgReference, pgDmso}) {
    ASSERT_TRUE(form.Pages.UserSelect(page));
    QApplication::processEvents();
    auto* from = window.findChild<QWidget*>("FromPlot");
    ASSERT_NE(from, nullptr);
    // The page number is printed with a failure to tell the pages apart.
    EXPECT_TRUE(from->isVisible()) << page;
    EXPECT_TRUE(window.findChild<QWidget*>("ToPlot")->isVisible());
  }
  ASSERT_TRUE(form.Pages.UserSelect(pgZero));
  // Turning on the Zero stage gives the result graph something to draw.
  form.ZeroCheck.UserClick();
  QApplication::processEvents();
  EXPECT_GT(form.ToPlot.XScale(), 0) << "the Zero stage is drawn below";
  // A marker pixel of zero or more means the start line was placed inside the graph.
  EXPECT_GE(form.FromPlot.LinePixel(TPlot::kStart), 0) << "the window markers are placed";
  if (const char* shot = std::getenv("KELVARIS_SCREENSHOT_ZERO")) window.grab().save(shot);
  ASSERT_TRUE(form.Pages.UserSelect(pgAlign));
  form.AlignCheck.UserClick();
  QApplication::processEvents();
  // The align step buttons only work once the Align stage is on.
  auto* right = window.findChild<QToolButton*>("AlignStepRight");
  ASSERT_NE(right, nullptr);
  ASSERT_TRUE(right->isEnabled());
  const double before = form.Experiment.CurveInfo[0].InjectionTime;
  right->click();
  // One step to the right lowers the first curve's injection time by 0.1, so a time of 5.0 becomes
  // 4.9.
  EXPECT_NEAR(form.Experiment.CurveInfo[0].InjectionTime, before - 0.1, 1e-9);
  if (const char* shot = std::getenv("KELVARIS_SCREENSHOT_ALIGN")) window.grab().save(shot);
}

TEST(MainWindowTest, TheDmsoPageDrawsTheStandardGraph) {
  // Six injections on two flow cells; the first three are solvent standards.
  std::string text;
  for (int k = 1; k <= 6; ++k)
    for (int f = 1; f <= 2; ++f) {
      const std::string label = "run Fc=" + std::to_string(f) + " - " + std::to_string(k);
      // Only the very first column (k = 1, f = 1, so k + f = 2) goes without a leading tab.
      text += (k + f > 2 ? "\t" : "") + label + "_X\t" + label + "_Y";
    }
  text += "\n";
  for (int i = 0; i <= 40; ++i) {
    for (int k = 1; k <= 6; ++k) {
      // The response steps up from 10 to 30 s and is zero outside that window.
      const bool during = i >= 10 && i <= 30;
      // Flow cell 1 reads k; flow cell 2 reads 1.1k + 0.5, plus 2 from injection 4 on, so
      // injection 2 gives 2.7 and injection 4 gives 6.9.
      const double fc1 = during ? k : 0, fc2 = during ? 1.1 * k + 0.5 + (k >= 4 ? 2 : 0) : 0;
      // Each injection's four values follow the header order: time, flow cell 1, time, flow cell
      // 2.
      text += (k > 1 ? "\t" : "") + std::to_string(i) + "\t" + std::to_string(fc1) + "\t" + std::to_string(i) +
              "\t" + std::to_string(fc2);
    }
    text += "\n";
  }
  ShownWindow shown{1000, 650};
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
  MainWindow& window = shown.window;
  TMainForm& form = *shown.app.MainForm;
  LoadRunText(form, text, "kelvaris-dmso-run.txt");
  form.RunChain(stRaw);
  form.RefreshDataPage();
  // Column 1 of rows 1 to 3 marks the first three injections as dmso.
  for (int row = 1; row <= 3; ++row) form.SampleGrid.SetCell(1, row, "dmso");
  // Marks the table as edited by hand, as an edit in the grid would.
  form.Experiment.SampleTableEdited = true;
  ASSERT_TRUE(form.Pages.UserSelect(pgReference));
  // Picks the second entry of the reference list.
  form.ReferenceCombo.UserSelect(1);
  ASSERT_TRUE(form.Pages.UserSelect(pgDmso));
  // The solvent window runs from 15 to 25 s and the injection ends at 35 s, all inside the 10 to
  // 30 s step or after it.
  form.StartDMSOBox.UserSetText("15");
  form.StopDMSOBox.UserSetText("25");
  form.InjEndBox.UserSetText("35");
  // Choosing the second option of the group is what makes the solvent stage exist.
  form.DMSOGroup.UserSelect(1);
  ASSERT_TRUE(form.Experiment.StageExists(stSolvent));
  QTest::qWait(20);
  auto* graph = window.findChild<QWidget*>("StandardGraph");
  ASSERT_NE(graph, nullptr);
  EXPECT_TRUE(graph->isVisible());
  EXPECT_GE(graph->height(), 200) << "room for the plot, its tick labels and axis titles";
  EXPECT_EQ(form.StandardGraph.Markers().size(), 3u) << "the standards of flow cell 2 were drawn";
  if (const char* shot = std::getenv("KELVARIS_SCREENSHOT_DMSO")) window.grab().save(shot);
}

TEST(MainWindow, TheBlankAndBoundPagesShowTheirGraphsAndWarnings) {
  // Five injections on one flow cell; 1 and 5 are blanks, 2 to 4 bind
  // 10, 50 and 90 RU from 10 to 30 s.
  const double bound[] = {0, 10, 50, 90, 0};
  std::string text;
  for (int k = 1; k <= 5; ++k) {
    const std::string label = "run Fc=1 - " + std::to_string(k);
    // One flow cell only, so each injection has an X and a Y column.
    text += (k > 1 ? "\t" : "") + label + "_X\t" + label + "_Y";
  }
  text += "\n";
  for (int i = 0; i <= 40; ++i) {
    for (int k = 1; k <= 5; ++k)
      text += (k > 1 ? "\t" : "") + std::to_string(i) + "\t" +
              std::to_string(0.1 * i + (i >= 10 && i <= 30 ? bound[k - 1] : 0));
    text += "\n";
  }
  ShownWindow shown{1000, 650};
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
  MainWindow& window = shown.window;
  TMainForm& form = *shown.app.MainForm;
  LoadRunText(form, text, "kelvaris-bound-run.txt");
  // Rows 1 and 5 have a concentration of 0 and are the blanks; rows 2 to 4 rise tenfold each.
  const char* samples[] = {"0", "1uM", "10uM", "100uM", "0"};
  for (int row = 1; row <= 5; ++row) form.SampleGrid.SetCell(1, row, samples[row - 1]);
  // As if the grid had been edited by hand.
  form.Experiment.SampleTableEdited = true;

  ASSERT_TRUE(form.Pages.UserSelect(pgBlank));
  QTest::qWait(20);
  auto* warning = window.findChild<QWidget*>("BlankWarningPanel");
  ASSERT_NE(warning, nullptr);
  EXPECT_FALSE(warning->isVisible()) << "samples and blanks are there";
  // Selecting the second blank option turns the Blank stage on.
  form.BlankGroup.UserSelect(1);
  ASSERT_TRUE(form.Experiment.StageExists(stBlank));
  auto* blankRadio = window.findChild<QGroupBox*>("BlankGroup");
  ASSERT_NE(blankRadio, nullptr);
  EXPECT_TRUE(blankRadio->isVisible());

  ASSERT_TRUE(form.Pages.UserSelect(pgBound));
  // The bound window, 15 to 25 s, lies inside the 10 to 30 s step.
  form.StartBoundBox.UserSetText("15");
  form.StopBoundBox.UserSetText("25");
  form.BoundCheck.UserClick();
  ASSERT_TRUE(form.Experiment.StageExists(stBound));
  QTest::qWait(20);
  auto* result = window.findChild<QWidget*>("ToPlot");
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(result->isVisible()) << "the page's graph area holds the stage graphs";
  EXPECT_FALSE(window.findChild<QWidget*>("BoundWarningPanel")->isVisible());
  if (const char* shot = std::getenv("KELVARIS_SCREENSHOT_BOUND")) window.grab().save(shot);

  ASSERT_TRUE(form.Pages.UserSelect(pgFit));
  // The fit draws the affinity graph and fills the KmGrid table.
  form.FitCheck.UserClick();
  ASSERT_TRUE(form.Experiment.StageExists(stAffinity));
  QTest::qWait(20);
  auto* fitGraph = window.findChild<QWidget*>("FitPlot");
  ASSERT_NE(fitGraph, nullptr);
  EXPECT_TRUE(fitGraph->isVisible());
  auto* table = window.findChild<QWidget*>("KmGrid");
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->isVisible());
  if (const char* shot = std::getenv("KELVARIS_SCREENSHOT_AFFINITY")) window.grab().save(shot);
}

}  // namespace
}  // namespace kelvaris::qt
