// The window and its dialogs fit their texts and a small screen: a dialog
// is as wide as its title needs in the window frame, tabs and labels show
// whole, and the main window's smallest width fits a 1400-pixel screen at
// scale 2 (and 800 x 600 at scale 1) with every page tab readable.
// KELVARIS_SCREENSHOTS names a folder to save pictures of what is checked,
// to look at them at each QT_SCALE_FACTOR.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "app/application.h"
#include "graph/graph_props.h"
#include "qt/app_windows.h"
#include "qt/dialog_title_width.h"
#include "qt/graph_props_window.h"
#include "qt/main_window.h"
#include "qt/page_tab_widget.h"
#include "qt/qt_text.h"
#include "qt/qt_window_system.h"
#include "qt/table_dialog_windows.h"
#include "qt/visibility_windows.h"
#include "qt_test_support.h"

namespace kelvaris::qt {
namespace {

void Save(QWidget* widget, const QString& name) {
  const QString folder = qEnvironmentVariable("KELVARIS_SCREENSHOTS");
  if (!folder.isEmpty()) widget->grab().save(QDir(folder).filePath(name + ".png"));
}

// What a user sees cut off in a shown window: a title narrower than it
// needs, a tab beyond the tab bar or narrower than its caption, a label or
// button narrower than its text.
void ExpectWholeTexts(QWidget* window, const QString& name) {
  SCOPED_TRACE(name.toStdString());
  EXPECT_GE(window->width(), DialogTitleWidth::Needed(*window)) << "the title \"" << window->windowTitle().toStdString()
                                                                 << "\" is cut";
  for (QTabBar* tabs : window->findChildren<QTabBar*>())
    for (int i = 0; i < tabs->count(); ++i) {
      const QRect r = tabs->tabRect(i);
      EXPECT_TRUE(tabs->rect().contains(r)) << "tab " << tabs->tabText(i).toStdString() << " out of sight";
      EXPECT_GE(r.width(), tabs->fontMetrics().horizontalAdvance(tabs->tabText(i))) << tabs->tabText(i).toStdString();
    }
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisible()) continue;
    auto* label = qobject_cast<QLabel*>(w);
    const bool text = (label && !label->wordWrap() && !label->text().isEmpty()) || qobject_cast<QAbstractButton*>(w);
    if (!text) continue;
    EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->metaObject()->className() << " "
                                                        << w->objectName().toStdString() << " is cut";
    EXPECT_LE(w->mapTo(window, QPoint(w->width(), 0)).x(), window->width()) << w->objectName().toStdString();
  }
}

struct Program {
  Program() {
    ws.SetDialogParent(&window);
    ws.RegisterModal(app.GraphPropDlg->Form.Name(), [this] { return props.Run(); });
    ws.RegisterModal(app.TableDialog->Form.Name(), [this] { return units.Run(); });
    ws.RegisterModal(app.ChopDialog->Form.Name(), [this] { return chop.Run(); });
    window.resize(1000, 700);
    app.MainForm->Form.SetVisible(true);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  ~Program() {
    for (TDialogWindow* d : std::initializer_list<TDialogWindow*>{app.GraphPropDlg.get(), app.TableDialog.get(),
                                                                  app.ChopDialog.get()})
      ws.RegisterModal(d->Form.Name(), nullptr);
  }
  TMainForm& form() { return *app.MainForm; }
  void Load(const std::string& path) {
    form().Merge = false;
    ASSERT_TRUE(form().Load({.paths = {path}, .replay = true}).loaded);
    QApplication::processEvents();
  }

  QtWindowSystem ws;
  TApplication app{ws, {}, ""};
  MainWindow window{*app.MainForm};
  GraphPropsWindow props{*app.GraphPropDlg, &window};
  UnitsWindow units{*app.TableDialog, &window};
  ChopWindow chop{*app.ChopDialog, &window};
};

TEST(WindowFit, DialogsShowTheirWholeTitlesTabsAndLabels) {
  Program p;
  p.Load(std::string(KELVARIS_SOURCE_DIR) + "/examples/demo_run.txt");
  int checked = 0;
  auto check = [&checked](const QString& name) {
    test::WhenShown<QDialog>([name, &checked](QDialog* d) {
      QTest::qWait(20);
      if (auto* tabs = d->findChild<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i) {
          tabs->setCurrentIndex(i);
          QApplication::processEvents();
          ExpectWholeTexts(d, name + QString::number(i));
          Save(d, name + QString::number(i));
        }
      } else {
        ExpectWholeTexts(d, name);
        Save(d, name);
      }
      ++checked;
      d->reject();
    });
  };
  check("graph_properties");
  TCurvePropData record;
  int width = 1000, height = 600;
  p.app.GraphPropDlg->Edit(p.form().DataPlot, record, false, width, height);
  check("units");
  p.ws.ShowModal(p.app.TableDialog->Form);
  check("load_error");
  p.ws.MessageBox("Unable to open run.txt", "File Load Error", MsgButtons::Ok, MsgIcon::Warning);
  check("chop");
  p.form().SampleGrid.SetSelected(1, 3, true);
  p.form().ChopItemClick();
  EXPECT_EQ(checked, 4);
}

TEST(WindowFit, TheSmallestWindowFitsASmallScreen) {
  Program p;
  // 700 logical pixels are a 1400-pixel screen at scale 2; the frame needs some.
  EXPECT_LE(p.window.minimumSizeHint().width(), 640);
  p.Load(std::string(KELVARIS_SOURCE_DIR) + "/examples/demo_method.kvx");
  p.window.resize(p.window.minimumSizeHint());
  auto* pages = p.window.findChild<QTabWidget*>("PageControl");
  ASSERT_NE(pages, nullptr);
  QApplication::processEvents();
  // Every page tab holds its caption, even in bold, inside the bar.
  QTabBar* bar = pages->tabBar();
  QFont bold = bar->font();
  bold.setBold(true);
  for (int i = 0; i < bar->count(); ++i) {
    const QString text = ToQString(PageTabText(FromQString(bar->tabText(i)), nullptr));
    EXPECT_GE(bar->tabRect(i).width(), QFontMetrics(bold).horizontalAdvance(text)) << text.toStdString();
    EXPECT_LE(bar->tabRect(i).right(), bar->width()) << text.toStdString();
  }
  for (int page = 0; page < pages->count(); ++page) {
    ASSERT_TRUE(p.form().Pages.UserSelect(page));
    QApplication::processEvents();
    QTest::qWait(20);
    EXPECT_LE(pages->currentWidget()->minimumSizeHint().width(), pages->width()) << page;
    Save(&p.window, QString("smallest_%1").arg(page + 1, 2, 10, QChar('0')));
  }
}

// The window system shows a title as the program gives it: no display name
// is set, which it would append ("Kelvaris - run — Kelvaris2").
TEST(WindowFit, TheTitleIsTheCaptionAlone) {
  const QString before = QCoreApplication::applicationName();
  NameApplication();
  EXPECT_EQ(QCoreApplication::applicationName(), kApplicationTitle);
  QCoreApplication::setApplicationName("probe");
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), "probe") << "a display name is set and would be appended";
  QCoreApplication::setApplicationName(before);
}

}  // namespace
}  // namespace kelvaris::qt
