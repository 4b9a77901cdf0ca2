// The desktop conventions of the main window: its menu bar and keys, the
// About window behind the version button, tabs that share the width, the
// empty window's hint and a dropped file, and the size it opens at.
#include <gtest/gtest.h>

#include <QAction>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <map>

#include "app/application.h"
#include "app/recent_lists.h"
#include "qt/about_window.h"
#include "qt/main_window.h"
#include "qt/page_tab_widget.h"
#include "qt/qt_test_support.h"
#include "qt/qt_window_system.h"

namespace kelvaris::qt {
namespace {

// Path to the demo run in the source tree, loaded by several tests below.
const std::string kDemoRun = std::string(KELVARIS_SOURCE_DIR) + "/examples/demo_run.txt";

// Members are built in declaration order: the window system first, then the application on it,
// then the main window on the application's main form. The constructor body then sizes the window,
// shows the form and waits until the window is exposed.
struct Shown {
  Shown() {
    window.resize(1000, 700);
    app.MainForm->Form.SetVisible(true);
    // A window that never appears is recorded as a failure, but the test still goes on.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  QtWindowSystem ws;
  TApplication app{ws, {}, ""};
  MainWindow window{*app.MainForm};
};

// Every menu item by its text without the '&' and the shown key.
std::map<QString, QAction*> MenuItems(QMenuBar* bar) {
  // Keys are the item text with '&' removed and cut at the first tab, so "&Load...\tCtrl+O"
  // becomes "Load...". A text with no tab is kept whole, and a later item with the same text
  // replaces an earlier one.
  std::map<QString, QAction*> items;
  // Each top-level action is taken to have a menu, since menu() is used without a null check.
  for (QAction* top : bar->actions())
    for (QAction* a : top->menu()->actions())
      if (!a->isSeparator()) items[a->text().remove('&').section('\t', 0, 0)] = a;
  return items;
}

TEST(MainWindowConventions, MenusHoldTheToolBarCommandsWithTheUsualKeys) {
  Shown s;
  QMenuBar* bar = s.window.menuBar();
  QStringList titles;
  for (QAction* top : bar->actions()) titles << top->text().remove('&');
  // The comparison is on a list, so the order of the menus is checked as well as their names.
  EXPECT_EQ(titles, (QStringList{"File", "Edit", "View", "Help"}));
  auto items = MenuItems(bar);
  const std::pair<const char*, QKeySequence> keyed[] = {
      {"Load...", QKeySequence("Ctrl+O")}, {"Save method...", QKeySequence("Ctrl+S")},
      {"Print...", QKeySequence("Ctrl+P")}, {"Exit", QKeySequence("Ctrl+Q")},
      {"Help on this page", QKeySequence("F1")}};
  for (const auto& [text, keys] : keyed) {
    // ASSERT comes first because items[text] on a missing key would insert a null action that the
    // next line would then dereference.
    ASSERT_TRUE(items.count(text)) << text;
    EXPECT_EQ(items[text]->shortcut(), keys) << text;
  }
  for (const char* text : {"Recent files", "Save report as PDF...", "Undo", "Redo", "Analyte", "Flow cell",
                           "Contents", "About Kelvaris"})
    EXPECT_TRUE(items.count(text)) << text;
  // Items follow their tool buttons: nothing to save or undo yet.
  EXPECT_FALSE(items["Save method..."]->isEnabled());
  EXPECT_FALSE(items["Undo"]->isEnabled());
  // Every tool button says what it does.
  for (QToolButton* button : s.window.findChild<QWidget*>("ToolBar")->findChildren<QToolButton*>()) {
    // Buttons with no object name, or with a "qt_" name, are skipped; only named buttons must have
    // a tooltip and an icon.
    if (button->objectName().isEmpty() || button->objectName().startsWith("qt_")) continue;
    EXPECT_FALSE(button->toolTip().isEmpty()) << button->objectName().toStdString();
    EXPECT_FALSE(button->icon().isNull()) << button->objectName().toStdString();
  }
  EXPECT_EQ(s.window.ButtonFor(s.app.MainForm->WebButton)->toolTip(), "About Kelvaris");
}

TEST(MainWindowConventions, ViewMenuChoosesTheGraphFilters) {
  Shown s;
  TMainForm& form = *s.app.MainForm;
  form.Merge = false;
  ASSERT_TRUE(form.Load({.paths = {kDemoRun}}).loaded);
  QMenu* cells = MenuItems(s.window.menuBar())["Flow cell"]->menu();
  // Emitting aboutToShow lets the menu fill itself from the flow-cell list box, so its action
  // count can then be compared with the box's items.
  emit cells->aboutToShow();
  ASSERT_EQ(cells->actions().size(), static_cast<int>(form.FcListBox.Items().size()));
  EXPECT_TRUE(cells->actions()[0]->isChecked());
  // Triggering the second action must move the list box's selection to index 1.
  cells->actions()[1]->trigger();
  EXPECT_EQ(form.FcListBox.ItemIndex(), 1);
}

TEST(MainWindowConventions, TheVersionButtonShowsTheAboutWindow) {
  Shown s;
  AboutWindow about(*s.app.AboutDialog, &s.window);
  s.ws.RegisterModal(s.app.AboutDialog->Form.Name(), [&about] { return about.Run(); });
  QString version, licences;
  // The handler reads the label and licence text, then clicks OK to end the modal, so the mouse
  // click below returns.
  test::WhenShown<AboutWindow>([&](AboutWindow* w) {
    version = w->findChild<QLabel*>("VersionLabel")->text();
    licences = w->findChild<QPlainTextEdit*>("LicenceText")->toPlainText();
    if (const char* folder = std::getenv("KELVARIS_SCREENSHOTS")) w->grab().save(QString(folder) + "/about.png");
    w->findChild<QPushButton*>("OKButton")->click();
  });
  QTest::mouseClick(s.window.ButtonFor(s.app.MainForm->WebButton), Qt::LeftButton);
  EXPECT_EQ(about.windowTitle(), "About Kelvaris");
  EXPECT_EQ(version, "Kelvaris 2.0");
  for (const char* name : {"Qt", "tinyxml2", "Expat", "minizip", "zlib", "nlohmann/json", "pykingenie", "allotropy"})
    EXPECT_TRUE(licences.contains(name)) << name;
  s.ws.RegisterModal(s.app.AboutDialog->Form.Name(), nullptr);
}

TEST(MainWindowConventions, TabsShareThePageControlsWidth) {
  Shown s;
  auto* pages = s.window.findChild<PageTabWidget*>("PageControl");
  ASSERT_NE(pages, nullptr);
  // Two widths are tried, so the tab widths have to follow a resize rather than keep their first
  // layout.
  for (int width : {1000, 1300}) {
    s.window.resize(width, 700);
    QApplication::processEvents();
    // The width is shared with integer division after 3 pixels are taken off. For example, a
    // 993-pixel control with 6 tabs gives (993 - 3) / 6 = 165 for every tab.
    const int tab = (pages->width() - 3) / pages->count();
    for (int i = 0; i < pages->count(); ++i) EXPECT_EQ(pages->tabBar()->tabRect(i).width(), tab) << width << " tab " << i;
  }
}

// A method names its run only after the window's caption changed: the hint
// still goes once the method has loaded the run.
TEST(MainWindowConventions, TheHintGoesWhenAMethodIsTheFirstFileLoaded) {
  Shown s;
  auto* hint = s.window.findChild<QLabel*>("EmptyHint");
  ASSERT_NE(hint, nullptr);
  ASSERT_TRUE(hint->isVisible());
  // A method file dropped into the empty window must load its run and hide the hint.
  s.app.MainForm->LoadDroppedFile(std::string(KELVARIS_SOURCE_DIR) + "/examples/demo_method.kvx");
  QApplication::processEvents();
  ASSERT_TRUE(s.app.MainForm->Experiment.DataLoaded);
  EXPECT_FALSE(hint->isVisible());
}

TEST(MainWindowConventions, TheEmptyWindowSaysHowToStartAndTakesADroppedFile) {
  Shown s;
  auto* hint = s.window.findChild<QLabel*>("EmptyHint");
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->isVisible());
  EXPECT_EQ(hint->text(), "Load a run: File > Load, or drop a file here");
  // The label has to be wider than its text's advance, or the hint would be clipped.
  EXPECT_GT(hint->width(), hint->fontMetrics().horizontalAdvance(hint->text())) << "the hint fits its page";

  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(kDemoRun))});
  const QPoint at(s.window.width() / 2, s.window.height() / 2);
  // The drag-enter must be accepted first; the drop is then sent with the same data and point.
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&s.window, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&s.window, &drop);
  // The load is polled rather than checked at once, so it may finish after the event returns.
  ASSERT_TRUE(test::WaitFor([&] { return s.app.MainForm->Experiment.DataLoaded; }));
  EXPECT_EQ(s.window.windowTitle(), "Kelvaris - demo_run");
  EXPECT_FALSE(hint->isVisible());

  // Two files, or a web address, are not taken.
  QMimeData two;
  two.setUrls({QUrl::fromLocalFile("/tmp/a.txt"), QUrl::fromLocalFile("/tmp/b.txt")});
  QDragEnterEvent refused(at, Qt::CopyAction, &two, Qt::LeftButton, Qt::NoModifier);
  // The event starts out rejected, so only the window accepting it could make the check below
  // fail.
  refused.setAccepted(false);
  QApplication::sendEvent(&s.window, &refused);
  EXPECT_FALSE(refused.isAccepted());
}

TEST(MainWindowConventions, CtrlShiftZRedoesAlsoInsideAnEditBox) {
  Shown s;
  TMainForm& form = *s.app.MainForm;
  form.Merge = false;
  ASSERT_TRUE(form.Load({.paths = {kDemoRun}}).loaded);
  ASSERT_TRUE(form.Pages.UserSelect(pgZero));
  QApplication::processEvents();
  auto* box = s.window.findChild<QLineEdit*>("StartZeroBox");
  box->setFocus();
  box->selectAll();
  // Typing '7' over the selected text records one undo step. Ctrl+Z moves the undo cursor back to
  // 0, and Ctrl+Shift+Z must move it to 1 even though the edit box has focus.
  QTest::keyClick(box, '7');
  QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(form.UndoList.Cursor(), 0);
  QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(form.UndoList.Cursor(), 1);
  // After the redo the box shows the redone value again.
  EXPECT_EQ(box->text(), "7");
}

TEST(MainWindowConventions, TheWindowOpensAtASizeThatFitsTheScreen) {
  // Each case gives a remembered size, a screen size and the expected result. Two cases show the
  // 95% cap: 3000x2000 on a 1280x800 screen gives 1216x760 (0.95 × 1280, 0.95 × 800), and 1024x720
  // on 800x600 gives 760x570. A zero size gives 1024x720, and a tiny one is raised to 640x480.
  struct Case {
    QSize remembered, screen, expected;
    const char* why;
  } cases[] = {
      {{0, 0}, {1920, 1080}, {1024, 720}, "no size remembered: the designed size"},
      {{1300, 900}, {1920, 1080}, {1300, 900}, "the remembered size"},
      {{3000, 2000}, {1280, 800}, {1216, 760}, "a size from a larger screen shrinks to fit"},
      {{200, 100}, {1920, 1080}, {640, 480}, "never smaller than usable"},
      {{1024, 720}, {800, 600}, {760, 570}, "a small screen"},
  };
  for (const Case& c : cases) EXPECT_EQ(MainWindow::OpeningSize(c.remembered, c.screen), c.expected) << c.why;

  Shown s;
  RecentLists lists;
  lists.windowWidth = 900;
  lists.windowHeight = 650;
  // The window takes its opening size from the lists, which hold 900x650 here. Closing the window
  // with Yes later writes its size back to them.
  s.window.RememberSizeIn(&lists);
  const QSize available = s.window.screen()->availableGeometry().size();
  // The offscreen screen is small: the tool bar's own width may win.
  EXPECT_EQ(s.window.size(), MainWindow::OpeningSize(QSize(900, 650), available).expandedTo(s.window.minimumSizeHint()));
  s.window.resize(950, 640);
  QApplication::processEvents();
  // Closing asks first: No keeps the window; Yes closes it and the size
  // goes to the settings.
  test::WhenShown<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::No)->click(); });
  s.window.close();
  EXPECT_TRUE(s.window.isVisible());
  EXPECT_EQ(lists.windowWidth, 900) << "not closed, nothing written";
  test::WhenShown<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
  s.window.close();
  EXPECT_EQ(lists.windowWidth, 950);
  EXPECT_EQ(lists.windowHeight, 640);
}

}  // namespace
}  // namespace kelvaris::qt

namespace kelvaris::qt {
namespace {

// The idle step: the Kinetics page's commands wait for a model, and Fix and
// Float also for a selection in the parameter table.
TEST(MainWindowConventions, IdleStepEnablesTheKineticsCommands) {
  Shown s;
  TMainForm& form = *s.app.MainForm;
  form.Merge = false;
  ASSERT_TRUE(form.Load({.paths = {kDemoRun}}).loaded);
  ASSERT_TRUE(form.Pages.UserSelect(pgKinetics));
  // The idle step runs later, so the test polls until Fit goes disabled with no model chosen.
  ASSERT_TRUE(test::WaitFor([&] { return !form.FitButton.Enabled(); })) << "no model yet";
  EXPECT_FALSE(form.EstimateButton.Enabled());
  EXPECT_FALSE(form.FixButton.Enabled());
  form.KinkakdButton.UserClick();
  // Choosing the 1:1 model must then enable Fit, Estimate and Options.
  ASSERT_TRUE(test::WaitFor([&] { return form.FitButton.Enabled(); }));
  EXPECT_TRUE(form.EstimateButton.Enabled());
  EXPECT_TRUE(form.OptionsButton.Enabled());
  // Fix depends on the parameter table having a selection as well as on the model.
  EXPECT_EQ(form.FixButton.Enabled(), form.KinGrid.HasSelection());
}

}  // namespace
}  // namespace kelvaris::qt

namespace kelvaris::qt {
namespace {

// Ctrl+P prints and Ctrl+R redoes everywhere, the sample table included;
// the table's Chop and Reorder take Ctrl+Shift+P and Ctrl+Shift+R.
TEST(MainWindowConventions, StandardKeysKeepTheirCommandsInTheSampleTable) {
  Shown s;
  TMainForm& form = *s.app.MainForm;
  int printed = 0, chopped = 0, reordered = 0;
  // The click handlers and modals are replaced with counters that return Cancel, so no real dialog
  // or print happens. All of them are restored at the end of the test.
  form.PrintButton.OnClick = [&] { ++printed; };
  s.ws.RegisterModal(s.app.ChopDialog->Form.Name(), [&] { ++chopped; return ModalResult::Cancel; });
  s.ws.RegisterModal(s.app.ReorderDialog->Form.Name(), [&] { ++reordered; return ModalResult::Cancel; });
  form.Merge = false;
  ASSERT_TRUE(form.Load({.paths = {kDemoRun}}).loaded);
  form.RunChain(stRaw);
  ASSERT_TRUE(form.Pages.UserSelect(pgZero));
  // Editing and then undoing leaves the cursor at 0 with one step to redo.
  form.StartZeroBox.UserSetText("7");  // something to redo
  form.UndoButton.Click();
  ASSERT_EQ(form.UndoList.Cursor(), 0);
  ASSERT_TRUE(form.Pages.UserSelect(pgScheme));
  form.SampleGrid.SetSelected(1, 2, true);  // the cycle Chop would cut
  QApplication::processEvents();
  auto* grid = s.window.findChild<QWidget*>("SampleGrid");
  ASSERT_TRUE(grid && grid->isVisible());
  grid->setFocus();
  // Plain Ctrl+P and Ctrl+R on the focused table must print and redo, not open Chop or Reorder.
  QTest::keyClick(grid, Qt::Key_P, Qt::ControlModifier);
  QTest::keyClick(grid, Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(printed, 1);
  EXPECT_EQ(form.UndoList.Cursor(), 1) << "redone";
  EXPECT_EQ(chopped + reordered, 0);
  // Redo shows the page it changed; back to the table for its own keys.
  ASSERT_TRUE(form.Pages.UserSelect(pgScheme));
  form.SampleGrid.SetSelected(1, 2, true);
  QApplication::processEvents();
  grid->setFocus();
  // With Shift added, the same letters open Chop and Reorder once each, and the print count stays
  // at 1.
  QTest::keyClick(grid, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::keyClick(grid, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(chopped, 1);
  EXPECT_EQ(reordered, 1);
  EXPECT_EQ(printed, 1);
  // The modal handlers are unregistered so they do not outlive the counters they capture.
  s.ws.RegisterModal(s.app.ChopDialog->Form.Name(), nullptr);
  s.ws.RegisterModal(s.app.ReorderDialog->Form.Name(), nullptr);
  form.PrintButton.OnClick = nullptr;
}

}  // namespace
}  // namespace kelvaris::qt
