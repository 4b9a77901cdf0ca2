/*
 * Main window view over a TMainForm: a tool bar, one tab per model page, the menus and a pair of
 * stage graphs moved between pages. The constructor builds these pieces and then follows the
 * model's controls; each observation is recorded in observed_ and removed in the destructor. An
 * application-wide event filter turns the undo and redo keys into FormKeyPress calls and reruns
 * LayOut when the empty hint's page resizes, while a 100 ms timer drives ApplicationIdle. Closing
 * goes through FormCloseQuery, saves the normal-state size into the RecentLists that
 * RememberSizeIn set, and quits the application.
 */
#include "qt/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "qt/control_binders.h"
#include "qt/dialog_title_width.h"
#include "qt/page_tab_widget.h"
#include "qt/plot_widget.h"
#include "qt/qt_text.h"
#include "qt/tool_images.h"
#include "app/recent_lists.h"
#include "qt/pages/pages.h"

namespace kelvaris::qt {

namespace {

// Minimum size of each tool button.
constexpr int kToolButtonWidth = 39;
constexpr int kToolButtonHeight = 32;

// The file of a drop, when it is one local file.
QString DroppedFile(const QMimeData* data) {
  // Exactly one URL is accepted, so dropping two files gives an empty result and the drag is
  // refused.
  if (!data || !data->hasUrls() || data->urls().size() != 1) return {};
  const QUrl url = data->urls().front();
  // A non-local URL yields an empty string as well.
  return url.isLocalFile() ? url.toLocalFile() : QString();
}

}  // namespace

MainWindow::MainWindow(TMainForm& form, QWidget* parent) : QMainWindow(parent), form_(form) {
  setObjectName("MainForm");
  // The model's size comes first; RememberSizeIn may resize the window later.
  resize(form.Form.Width(), form.Form.Height());
  setAcceptDrops(true);
  // FollowForm must come last, because the appliers it runs at once use emptyHint_, curveList_ and
  // pagesWidget_ from BuildPages and the buttons from BuildToolBar.
  BuildToolBar();
  BuildPages();
  BuildMenus();
  FollowForm();
  // An edit in progress loses the focus when undo or redo starts.
  form_.OnFocusToolBar = [] {
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
  };
  // Installed on the application, so key presses meant for child edit boxes reach eventFilter
  // before the child sees them.
  qApp->installEventFilter(this);
  qApp->installEventFilter(new DialogTitleWidth(this));
  // Qt has no idle event; a short timer does the idle step while the
  // window is on screen and not minimised.
  auto* idle = new QTimer(this);
  idle->setObjectName("IdleTimer");
  idle->setInterval(100);
  // Ticks every 100 ms, but the idle step runs only while the window is shown, not minimised and
  // not closed.
  connect(idle, &QTimer::timeout, this, [this] {
    if (isVisible() && !isMinimized() && !form_.Closed()) form_.ApplicationIdle();
  });
  idle->start();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // The hint is placed by hand outside any layout, so it has to follow its page's resize here.
  if (emptyHint_ && watched == emptyHint_->parentWidget() && event->type() == QEvent::Resize) LayOut();
  if (event->type() != QEvent::KeyPress) return QMainWindow::eventFilter(watched, event);
  auto* widget = qobject_cast<QWidget*>(watched);
  // Keys meant for other top-level windows, such as dialogs, pass through untouched.
  if (!widget || widget->window() != this) return QMainWindow::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  // Modifiers are compared exactly once the keypad flag is dropped, so Ctrl+Alt+Z, for example,
  // matches nothing.
  const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
  char ch = 0;
  // ch holds the character code that Ctrl+Z or Ctrl+R produces; Ctrl+Shift+Z is given the Ctrl+R
  // code, so both keys act as redo.
  if (modifiers == Qt::ControlModifier && key->key() == Qt::Key_Z) ch = 26;
  if (modifiers == Qt::ControlModifier && key->key() == Qt::Key_R) ch = 18;
  // The usual redo key, also inside an edit box.
  if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier) && key->key() == Qt::Key_Z) ch = 18;
  if (ch == 0) return QMainWindow::eventFilter(watched, event);
  form_.FormKeyPress(ch);
  // Returning true consumes the key, so an edit box does not run its own undo as well.
  return true;
}

MainWindow::~MainWindow() {
  // The filter goes first so that no event reaches a window that is half destroyed; the hook is
  // cleared so the model cannot call it after the window is gone.
  qApp->removeEventFilter(this);
  form_.OnFocusToolBar = nullptr;
  ReleaseBindings(this);
  for (auto& [control, id] : observed_) control->Unobserve(id);
}

QToolButton* MainWindow::ButtonFor(const Action& action) const {
  // Linear search through the pairs recorded by BuildToolBar; it returns null for an action that
  // has no button.
  for (const auto& [a, button] : buttons_)
    if (a == &action) return button;
  return nullptr;
}

void MainWindow::BuildToolBar() {
  QToolBar* bar = addToolBar("Tools");
  bar->setObjectName("ToolBar");
  bar->setMovable(false);
  bar->setIconSize(QSize(32, 26));
  bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

  auto add = [&](Action& action, const char* text) {
    auto* button = new QToolButton(bar);
    button->setObjectName(ToQString(action.Name()));
    Bind(action, button);
    QAction* qa = button->defaultAction();
    if (qa) {
      qa->setIcon(ToolIcon(action.ImageIndex()));
      // The built-in text is used only when the model gives no caption.
      if (action.Caption().empty()) qa->setText(text);
      // Every tool button says what it does.
      if (qa->toolTip().isEmpty() || action.Hint().empty()) qa->setToolTip(action.Hint().empty() ? text : ToQString(action.Hint()));
      button->setToolTip(qa->toolTip());
      // The bar itself shows text under icons, but each bound button shows only its icon.
      button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    button->setMinimumSize(kToolButtonWidth, kToolButtonHeight);
    bar->addWidget(button);
    // Recorded so that ButtonFor can map a model action to its button.
    buttons_.push_back({&action, button});
    return button;
  };

  QToolButton* load = add(form_.LoadButton, "Load");
  auto* recent = new QMenu(load);
  Bind(form_.FileListMenu, recent);
  load->setMenu(recent);
  // Clicking the button runs Load, while its arrow opens the recent-files menu.
  load->setPopupMode(QToolButton::MenuButtonPopup);
  add(form_.SaveMethodButton, "Save");
  add(form_.PrintButton, "Print");
  add(form_.HelpButton, "Help");
  add(form_.WebButton, "About Kelvaris");
  bar->addSeparator();
  add(form_.UndoButton, "Undo");
  add(form_.RedoButton, "Redo");
  bar->addSeparator();
  add(form_.HideButton, "Hide");
  bar->addSeparator();
  add(form_.AllPointAction, "All");
  add(form_.DespikeAction, "Despike");

  auto* spacer = new QWidget(bar);
  spacer->setObjectName("SpacerPanel");
  // The expanding spacer pushes the two filter combos to the right-hand end of the bar.
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  bar->addWidget(spacer);

  auto* controls = new QWidget(bar);
  controls->setObjectName("ControlPanel");
  auto* row = new QHBoxLayout(controls);
  row->setContentsMargins(0, 0, 0, 0);
  for (ComboBox* model : {&form_.AnalyteListBox, &form_.FcListBox}) {
    auto* combo = new QComboBox(controls);
    combo->setObjectName(ToQString(model->Name()));
    combo->setMinimumWidth(125);
    Bind(*model, combo);
    row->addWidget(combo);
  }
  // Fixed at 270 pixels for the two combos, each at least 125 wide.
  controls->setFixedWidth(270);
  bar->addWidget(controls);
}

void MainWindow::BuildPages() {
  auto* pages = new PageTabWidget(this);
  auto* tableMenu = new QMenu(this);
  tableMenu->setObjectName("TablePopup");
  Bind(form_.TablePopup, tableMenu);
  pages->setObjectName("PageControl");
  // One tab per model page; the page index picks which builder fills it, and only the scheme page
  // holds the empty hint and the curve list.
  for (int p = 0; p < form_.Pages.PageCount(); ++p) {
    auto* page = new QWidget(pages);
    page->setObjectName(ToQString(form_.Pages.PageAt(p).name));
    if (p == pgScheme) {
      emptyHint_ = new QLabel("Load a run: File > Load, or drop a file here", page);
      emptyHint_->setObjectName("EmptyHint");
      emptyHint_->setAlignment(Qt::AlignCenter);
      // Mouse clicks pass through the hint to the page beneath it.
      emptyHint_->setAttribute(Qt::WA_TransparentForMouseEvents);
      QFont hintFont = emptyHint_->font();
      // The hint's text is 1.4 times the normal font size.
      hintFont.setPointSizeF(hintFont.pointSizeF() * 1.4);
      emptyHint_->setFont(hintFont);
      emptyHint_->setStyleSheet("color: #606060;");
      curveList_ = new QListWidget(page);
      curveList_->setObjectName("CurveList");
      BuildDataPage(form_, page, curveList_, tableMenu);
    }
    if (p == pgCompound) BuildCompoundPage(form_, page, tableMenu);
    if (p == pgZero) BuildZeroPage(form_, page);
    if (p == pgCrop) BuildCropPage(form_, page);
    if (p == pgAlign) BuildAlignPage(form_, page);
    if (p == pgReference) BuildReferencePage(form_, page);
    if (p == pgDmso) BuildSolventPage(form_, page);
    if (p == pgBlank) BuildBlankPage(form_, page);
    if (p == pgBound) BuildBoundPage(form_, page);
    if (p == pgFit) BuildAffinityPage(form_, page);
    if (p == pgKinetics) BuildKineticsPage(form_, page);
    if (p == pgResult) BuildResultPage(form_, page);
    pages->addTab(page, ToQString(form_.Pages.PageAt(p).caption));
  }
  // Bound only after every tab exists, so model page indices and tab indices agree.
  Bind(form_.Pages, pages);
  setCentralWidget(pages);
  pagesWidget_ = pages;

  auto* graphMenu = new QMenu(this);
  graphMenu->setObjectName("GraphPopup");
  Bind(form_.GraphPopup, graphMenu);
  auto* graphs = new QSplitter(Qt::Horizontal, this);
  graphs->setObjectName("PlotSplitter");
  graphs->addWidget(new PlotWidget(form_.FromPlot, graphs));
  graphs->addWidget(new PlotWidget(form_.ToPlot, graphs));
  // Every PlotWidget under the window at this point gets the graph popup, and each lambda passes
  // its own plot to GraphContextMenu.
  for (PlotWidget* widget : findChildren<PlotWidget*>()) {
    TPlot* plot = &widget->Plot();
    widget->SetContextMenu(graphMenu, [this, plot] { form_.GraphContextMenu(*plot); });
  }
  // Stays hidden until PlaceStageGraphs moves it into the active page's graph area.
  graphs->hide();
  stageGraphs_ = graphs;
}

void MainWindow::PlaceStageGraphs() {
  // A single splitter is shared among the pages: it is moved into the active page's graph area,
  // and it is hidden on pages that have none.
  auto* tabs = qobject_cast<QTabWidget*>(pagesWidget_);
  if (!tabs || !stageGraphs_) return;
  QWidget* area = StageGraphArea(tabs->widget(form_.Pages.ActivePageIndex()));
  if (!area) {
    stageGraphs_->hide();
    return;
  }
  // The splitter is reparented and added to the area's layout only when it moves, not on every
  // page change.
  if (stageGraphs_->parentWidget() != area) {
    stageGraphs_->setParent(area);
    area->layout()->addWidget(stageGraphs_);
  }
  stageGraphs_->show();
}

void MainWindow::FollowForm() {
  // Each applier runs once at once and again on every change of its control; the observation id is
  // kept for the destructor.
  auto follow = [this](Control& control, std::function<void()> apply) {
    apply();
    observed_.push_back({&control, control.Observe([apply](Control&) { apply(); })});
  };
  follow(form_.Form, [this] {
    setWindowTitle(ToQString(form_.Form.Caption()));
    ShowEmptyHint();
    // The window is shown only once the model marks its form visible, and never after the model
    // has closed.
    if (form_.Form.Visible() && !isVisible() && !form_.Closed()) show();
  });
  // A method read first names its run only after the caption was set: the
  // curve list it fills takes the hint away.
  follow(form_.CurveList, [this] {
    ShowCurveList();
    ShowEmptyHint();
  });
  follow(form_.Pages, [this] {
    PlaceStageGraphs();
    LayOut();
  });
  follow(form_.KinFcTab, [this] { LayOut(); });
}

void MainWindow::ShowCurveList() {
  if (!curveList_) return;
  // Rebuilt from scratch on each change of the model's list.
  curveList_->clear();
  for (const auto& item : form_.CurveList.Items()) curveList_->addItem(ToQString(item));
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Only the first show schedules FormPaint; later shows, such as after a restore, do not.
  if (!firstShow_) return;
  firstShow_ = false;
  // The first paint loads the file named on the command line; it runs once
  // the window is on screen, outside the paint itself.
  QTimer::singleShot(0, this, [this] { form_.FormPaint(); });
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A refused close query keeps the window open and skips everything below.
  if (!form_.FormCloseQuery()) {
    event->ignore();
    return;
  }
  // Only a normal-state size is remembered, so a maximised or full-screen size is not stored.
  if (sizeStore_ && !isMaximized() && !isMinimized() && !isFullScreen()) {
    sizeStore_->windowWidth = width();
    sizeStore_->windowHeight = height();
  }
  form_.FormClose();
  event->accept();
  // Needed because the program keeps running when its last window closes.
  QApplication::quit();
}

void MainWindow::BuildMenus() {
  QMenuBar* bar = menuBar();
  auto follow = [this](Action& model, QAction* action) {
    // Each menu item's enabled state follows its model action's Enabled.
    auto apply = [&model, action] { action->setEnabled(model.Enabled()); };
    apply();
    observed_.push_back({&model, model.Observe([apply](Control&) { apply(); })});
  };
  auto item = [&](QMenu* menu, const QString& text, QKeySequence keys, std::function<void()> run, Action* model) {
    QAction* action = menu->addAction(text);
    if (!keys.isEmpty()) action->setShortcut(keys);
    connect(action, &QAction::triggered, this, [run] { run(); });
    if (model) follow(*model, action);
    return action;
  };

  QMenu* file = bar->addMenu("&File");
  file->setObjectName("FileMenu");
  item(file, "&Load...", QKeySequence::Open, [this] { form_.LoadButton.Click(); }, &form_.LoadButton);
  QMenu* recent = file->addMenu("Recent &files");
  recent->setObjectName("RecentMenu");
  // The recent-files submenu is rebuilt every time it opens.
  connect(recent, &QMenu::aboutToShow, this, [this, recent] { FillRecentMenu(recent); });
  file->addSeparator();
  item(file, "&Save method...", QKeySequence::Save, [this] { form_.SaveMethodButton.Click(); }, &form_.SaveMethodButton);
  item(file, "&Print...", QKeySequence::Print, [this] { form_.PrintButton.Click(); }, &form_.PrintButton);
  // The report with the print dialog's current choices, straight into a PDF file.
  item(file, "Save report as P&DF...", {}, [this] { form_.SaveReportAsPdfClick(); }, &form_.PrintButton)
      ->setObjectName("SavePdfAction");
  file->addSeparator();
  // Exit goes through close(), and so through closeEvent and its close query.
  item(file, "E&xit", QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); }, nullptr);

  // Undo and redo keys go through the window's key preview, so the items
  // only show them.
  QMenu* edit = bar->addMenu("&Edit");
  // No shortcut is set, so the keys are not handled twice; the text after the tab only labels the
  // item.
  item(edit, "&Undo\tCtrl+Z", {}, [this] { form_.UndoButton.Click(); }, &form_.UndoButton);
  item(edit, "&Redo\tCtrl+R, Ctrl+Shift+Z", {}, [this] { form_.RedoButton.Click(); }, &form_.RedoButton);

  QMenu* view = bar->addMenu("&View");
  QMenu* analytes = view->addMenu("&Analyte");
  connect(analytes, &QMenu::aboutToShow, this, [this, analytes] { FillFilterMenu(analytes, form_.AnalyteListBox); });
  QMenu* cells = view->addMenu("&Flow cell");
  connect(cells, &QMenu::aboutToShow, this, [this, cells] { FillFilterMenu(cells, form_.FcListBox); });
  view->addSeparator();
  // Each toggle's check mark follows its model action's Checked.
  for (Action* toggle : {&form_.AllPointAction, &form_.DespikeAction}) {
    QAction* action = item(view, ToQString(toggle->Caption()), {}, [toggle] { toggle->Click(); }, toggle);
    action->setCheckable(true);
    auto apply = [toggle, action] { action->setChecked(toggle->Checked()); };
    apply();
    observed_.push_back({toggle, toggle->Observe([apply](Control&) { apply(); })});
  }

  QMenu* help = bar->addMenu("&Help");
  item(help, "&Contents", {}, [this] { form_.Ws().ShowHelp(kHelpFile, "contents/contents.htm"); }, nullptr);
  item(help, "Help on this &page", QKeySequence::HelpContents, [this] { form_.HelpButton.Click(); }, nullptr);
  help->addSeparator();
  item(help, "&About Kelvaris", {}, [this] { form_.WebButton.Click(); }, nullptr);
}

void MainWindow::FillRecentMenu(QMenu* menu) {
  menu->clear();
  // The model refreshes its list first; only entries tagged kFileTag get items, and i stays the
  // entry's index in the full list, which is the index FileListClick receives.
  form_.FileListMenuPopup();
  const auto& items = form_.FileListMenu.Items();
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    if (items[i].tag != TTitleForm::kFileTag) continue;
    QAction* action = menu->addAction(ToQString(items[i].caption));
    connect(action, &QAction::triggered, this, [this, i] { form_.FileListClick(i); });
  }
  // An empty result still shows one disabled "(none)" entry.
  if (menu->isEmpty()) menu->addAction("(none)")->setEnabled(false);
}

void MainWindow::FillFilterMenu(QMenu* menu, ComboBox& model) {
  menu->clear();
  // An exclusive group, so only the model's current item is checked; an ItemIndex of -1 checks
  // none.
  auto* group = new QActionGroup(menu);
  const auto& items = model.Items();
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    QAction* action = menu->addAction(ToQString(items[i]));
    action->setCheckable(true);
    action->setChecked(i == model.ItemIndex());
    group->addAction(action);
    connect(action, &QAction::triggered, this, [&model, i] { model.UserSelect(i); });
  }
}

void MainWindow::ShowEmptyHint() {
  if (!emptyHint_) return;
  // The hint shows until the experiment has data, and it is raised above the data page's widgets.
  emptyHint_->setVisible(!form_.Experiment.DataLoaded);
  emptyHint_->raise();
}

void MainWindow::LayOut() {
  // The hint always covers its whole page.
  if (emptyHint_) emptyHint_->setGeometry(emptyHint_->parentWidget()->rect());
  auto* pages = qobject_cast<PageTabWidget*>(pagesWidget_);
  if (!pages) return;
  const int count = pages->count();
  // The tab bar is split evenly: a widget 1003 wide with 10 pages gives (1003 - 3) / 10 = 100
  // pixels per tab.
  if (count > 0) pages->PageBar()->SetTabWidth((pages->width() - 3) / count);
  // The source and result graphs share the width equally.
  if (auto* graphs = qobject_cast<QSplitter*>(stageGraphs_)) {
    const int width = graphs->width() - graphs->handleWidth();
    // An odd width gives the remainder to the right-hand graph: 501 becomes 250 and 251.
    if (width > 0) graphs->setSizes({width / 2, width - width / 2});
  }
  const float s = form_.LayoutScale;
  const int page = form_.Pages.ActivePageIndex();
  QWidget* shown = pages->widget(page);
  if (!shown) return;
  // The processing pages keep their controls in a strip under the graphs:
  // 120 x s high on most pages, on the Dmso page the larger of half the
  // page and 230 x s, and never less than the controls need.
  auto* rows = qobject_cast<QVBoxLayout*>(shown->layout());
  // The strip is the last widget in the page's vertical layout, and only when the layout has more
  // than one item.
  QWidget* strip = rows && rows->count() > 1 ? rows->itemAt(rows->count() - 1)->widget() : nullptr;
  int stripHeight = 0;
  switch (page) {
    case pgZero: case pgCrop: case pgAlign: case pgReference: case pgBlank: case pgBound:
      stripHeight = static_cast<int>(120 * s);
      break;
    case pgDmso:
      // For example, a 600-high page at scale 1 gives max(300 + 16, 230) = 316.
      stripHeight = std::max(static_cast<int>(shown->height() / 2 + 16 * s), static_cast<int>(230 * s));
      break;
    default: break;
  }
  // The strip never gets smaller than its minimum size hint.
  if (strip && stripHeight > 0) strip->setFixedHeight(std::max(stripHeight, strip->minimumSizeHint().height()));
  // The residual graph's share of the kinetics graphs is the flow cell's own.
  if (page == pgKinetics) {
    auto* split = shown->findChild<QSplitter*>("KinGraphSplitter");
    const int fc = form_.KineticFlowCell();
    const auto& ligands = form_.Experiment.Ligands;
    // The split is set only when a flow-cell tab is active and the flow cell has a ligand entry.
    if (split && form_.KinFcTab.ActivePageIndex() >= 0 && fc < static_cast<int>(ligands.size())) {
      const int total = split->height() - split->handleWidth();
      // Rounded to the nearest pixel: a total of 400 with a fraction of 0.25 gives 100 for the
      // residual graph and 300 above it.
      const int lower = static_cast<int>(std::floor(total * ligands[static_cast<std::size_t>(fc)].ResidualFraction + 0.5));
      if (total > 0) split->setSizes({total - lower, lower});
    }
  }
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  LayOut();
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  // Restored from the task bar: the window comes back in its normal state.
  const auto* change = static_cast<QWindowStateChangeEvent*>(event);
  // Only the change out of the minimised state is handled here.
  if ((change->oldState() & Qt::WindowMinimized) && !(windowState() & Qt::WindowMinimized)) {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    activateWindow();
  }
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  // A drag is accepted only for a single local file and only while the experiment is not busy.
  if (!DroppedFile(event->mimeData()).isEmpty() && !form_.Experiment.Busy) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QString path = DroppedFile(event->mimeData());
  if (path.isEmpty()) return;
  event->acceptProposedAction();
  // The load shows messages and may run long: it starts after the drop ends.
  QTimer::singleShot(0, this, [this, path] { form_.LoadDroppedFile(PathFromQString(path)); });
}

// A valid remembered size is used, else 1024x720; it is capped at 95% of the available area,
// raised to at least 640x480 and finally capped at the available area: 1600x1000 on a 1280x800
// screen becomes 1216x760.
QSize MainWindow::OpeningSize(QSize remembered, QSize available) {
  const QSize designed(1024, 720);
  QSize size = remembered.isValid() && !remembered.isEmpty() ? remembered : designed;
  if (available.isValid() && !available.isEmpty()) size = size.boundedTo(available * 95 / 100);
  return size.expandedTo(QSize(640, 480)).boundedTo(available.isEmpty() ? size : available);
}

void MainWindow::RememberSizeIn(RecentLists* lists) {
  sizeStore_ = lists;
  // A null list stops the size from being remembered and leaves the window's size unchanged.
  if (!lists) return;
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  // With no screen the available size is invalid, so OpeningSize applies no screen cap.
  const QSize available = screen ? screen->availableGeometry().size() : QSize();
  resize(OpeningSize(QSize(lists->windowWidth, lists->windowHeight), available));
}

}  // namespace kelvaris::qt
