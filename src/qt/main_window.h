// The main window's view: tool bar, pages and graph filters drawn from the
// core TMainForm, whose handlers receive every user action.
#pragma once

#include <QMainWindow>

#include "app/main_form.h"

class QLabel;
class QListWidget;
class QMenu;
class QToolButton;

namespace kelvaris {
struct RecentLists;
}

namespace kelvaris::qt {

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(TMainForm& form, QWidget* parent = nullptr);
  ~MainWindow() override;

  TMainForm& Form() const { return form_; }
  QToolButton* ButtonFor(const Action& action) const;
  // Opens at the size remembered in `lists` (or one that fits the screen)
  // and writes the size back there when the window closes.
  void RememberSizeIn(RecentLists* lists);
  // The size the window opens at on a screen of `available` pixels, given
  // the remembered size (0 x 0 when none).
  static QSize OpeningSize(QSize remembered, QSize available);

 protected:
  void showEvent(QShowEvent* event) override;
  // The window's key preview: Ctrl+Z and Ctrl+R reach the form first.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildToolBar();
  void BuildPages();
  void BuildMenus();
  // Fills the File menu's recent files and the View menu's filters.
  void FillRecentMenu(QMenu* menu);
  void FillFilterMenu(QMenu* menu, ComboBox& model);
  // The tabs share the page control's width; the start hint covers the
  // empty Data page.
  void LayOut();
  void FollowForm();
  void ShowCurveList();
  // The hint over the empty Data page, while no run is loaded.
  void ShowEmptyHint();
  // The source and result graphs move to the processing page on display.
  void PlaceStageGraphs();

  TMainForm& form_;
  QListWidget* curveList_ = nullptr;
  QWidget* pagesWidget_ = nullptr;
  QWidget* stageGraphs_ = nullptr;
  std::vector<std::pair<const Action*, QToolButton*>> buttons_;
  std::vector<std::pair<Control*, int>> observed_;
  bool firstShow_ = true;
  QLabel* emptyHint_ = nullptr;
  RecentLists* sizeStore_ = nullptr;
};

}  // namespace kelvaris::qt
