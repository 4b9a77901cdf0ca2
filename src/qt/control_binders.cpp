/*
 * Implements one ControlBinder subclass for each pair of control model and Qt widget, and the Bind
 * overloads that create them. Each binder is a QObject child of its target. Start registers an
 * observer on the model and calls Refresh, which runs the subclass's Apply under the applying_
 * guard. Widget signals and event filters send user actions through FromUser. FromUser ignores
 * them while a refresh is applying, runs the model call, then shows the model's state again.
 * Release removes the observer and clears the model pointer, after which refreshes and user
 * actions do nothing.
 */
#include "qt/control_binders.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "qt/qt_text.h"

namespace kelvaris::qt {

// --- ControlBinder ---

ControlBinder::ControlBinder(Control& model, QObject* target) : QObject(target), model_(&model) {}

// Releasing here stops the model from calling the observer of a binder that no longer exists.
ControlBinder::~ControlBinder() { Release(); }

void ControlBinder::Release() {
  // The null check lets Release run twice, first from ReleaseBindings and later from the
  // destructor.
  if (model_) model_->Unobserve(observer_);
  model_ = nullptr;
}

void ControlBinder::Start() {
  // Every model notification reapplies the whole state; Apply's compare-before-set steps keep this
  // cheap.
  observer_ = model_->Observe([this](Control&) { Refresh(); });
  Refresh();
}

void ControlBinder::Refresh() {
  if (!model_) return;
  // The outer value is restored rather than cleared, so a Refresh nested inside another Apply does
  // not drop the guard while the outer Apply is still running.
  const bool outer = applying_;
  applying_ = true;
  Apply();
  applying_ = outer;
}

template <typename Action>
void ControlBinder::FromUser(Action action) {
  // While Apply runs, the signals that its own setText, setChecked and similar calls emit are
  // dropped here. Without this they would return to the model as user actions.
  if (!model_ || applying_) return;
  // The model's handlers may delete the widget, and this binder with it.
  QPointer<ControlBinder> self(this);
  action();
  // After the action, the widget shows what the model kept, for example a refused value put back.
  // The refresh is skipped when the binder was deleted during the action.
  if (self) Refresh();
}

void ReleaseBindings(QObject* root) {
  if (!root) return;
  // The root is checked on its own because findChildren returns only descendants.
  if (auto* binder = qobject_cast<ControlBinder*>(root)) binder->Release();
  for (ControlBinder* binder : root->findChildren<ControlBinder*>()) binder->Release();
}

namespace {

QStringList ToQStrings(const std::vector<std::string>& texts) {
  QStringList list;
  list.reserve(static_cast<qsizetype>(texts.size()));
  for (const std::string& text : texts) list << ToQString(text);
  return list;
}

// Enabled, visible and hint, common to every widget. A widget is only shown
// again when it was hidden before; a window is never opened by its model.
void ApplyCommon(const Control& model, QWidget* widget) {
  widget->setEnabled(model.Enabled());  // does nothing when unchanged
  if (!model.Visible()) {
    // Hides the widget when it is still shown. It also hides a widget that has never been
    // explicitly shown or hidden, so that the explicit flag is set.
    if (!widget->isHidden() || !widget->testAttribute(Qt::WA_WState_ExplicitShowHide)) widget->hide();
  } else if (widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide) && !widget->isWindow()) {
    widget->show();
  }
  const QString hint = ToQString(model.Hint());
  if (widget->toolTip() != hint) widget->setToolTip(hint);
}

void SetTextIfChanged(QLabel* label, const QString& text) {
  if (label->text() != text) label->setText(text);
}

// The characters a key press types, as the program's key handlers see
// them: printable characters, and Backspace, Enter and Escape as 8, 13, 27.
std::string TypedChars(const QKeyEvent& event) {
  std::string chars;
  for (QChar ch : event.text()) {
    // Tabs and characters above 0xff are dropped, so each kept character fits in one byte as its
    // Latin-1 value.
    if (ch == u'\t' || ch.unicode() > 0xff) continue;
    chars.push_back(static_cast<char>(ch.unicode()));
  }
  // The switch runs only for presses whose text is empty. A press whose only character was
  // dropped, such as Tab, yields nothing.
  if (chars.empty() && event.text().isEmpty()) {
    switch (event.key()) {
      case Qt::Key_Backspace: chars = "\b"; break;
      case Qt::Key_Return:
      case Qt::Key_Enter: chars = "\r"; break;
      case Qt::Key_Escape: chars = "\x1b"; break;
      default: break;
    }
  }
  return chars;
}

// --- one binder per control kind ---

class EditBinder : public ControlBinder {
 public:
  EditBinder(EditBox& model, QLineEdit* edit) : ControlBinder(model, edit), model_(model), edit_(edit) {
    // The filter sees each key press before the line edit does.
    edit->installEventFilter(this);
    // textEdited comes only from user edits, not from setText, so typed text reaches the model as
    // UserSetText.
    connect(edit, &QLineEdit::textEdited, this,
            [this](const QString& text) { FromUser([&] { model_.UserSetText(FromQString(text)); }); });
    Start();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Model() is null after Release, and after that keys are no longer passed on.
    if (watched == edit_ && event->type() == QEvent::KeyPress && !applying() && Model()) {
      const std::string chars = TypedChars(*static_cast<QKeyEvent*>(event));
      // Each character is a separate user action, and the widget is refreshed after each one.
      for (char ch : chars) FromUser([&] { model_.UserKey(ch); });
    }
    // Returning false lets the line edit still handle the key itself.
    return false;
  }

  void Apply() override {
    const QString text = ToQString(model_.Text());
    if (edit_->text() != text) edit_->setText(text);
    ApplyCommon(model_, edit_);
  }

 private:
  EditBox& model_;
  QLineEdit* edit_;
};

class MemoBinder : public ControlBinder {
 public:
  MemoBinder(EditBox& model, QPlainTextEdit* memo) : ControlBinder(model, memo), model_(model), memo_(memo) {
    connect(memo, &QPlainTextEdit::textChanged, this,
            [this] { FromUser([&] { model_.UserSetText(FromQString(memo_->toPlainText())); }); });
    Start();
  }

 protected:
  void Apply() override {
    const QString text = ToQString(model_.Text());
    if (memo_->toPlainText() != text) memo_->setPlainText(text);
    ApplyCommon(model_, memo_);
  }

 private:
  EditBox& model_;
  QPlainTextEdit* memo_;
};

class CheckBinder : public ControlBinder {
 public:
  CheckBinder(CheckBox& model, QCheckBox* box) : ControlBinder(model, box), model_(model), box_(box) {
    // clicked comes from a user press and not from setChecked, so Apply's changes are not echoed
    // back.
    connect(box, &QCheckBox::clicked, this, [this] { FromUser([&] { model_.UserClick(); }); });
    Start();
  }

 protected:
  void Apply() override {
    const QString caption = ToQString(model_.Caption());
    if (box_->text() != caption) box_->setText(caption);
    if (box_->isChecked() != model_.Checked()) box_->setChecked(model_.Checked());
    ApplyCommon(model_, box_);
  }

 private:
  CheckBox& model_;
  QCheckBox* box_;
};

class RadioButtonBinder : public ControlBinder {
 public:
  RadioButtonBinder(CheckBox& model, QRadioButton* button) : ControlBinder(model, button), model_(model), button_(button) {
    // Qt's own exclusivity is turned off so that the model alone decides which buttons of the
    // group are on.
    button->setAutoExclusive(false);
    connect(button, &QRadioButton::clicked, this, [this] {
      FromUser([&] {
        // Clicking a non-exclusive button that is already on turns it off in Qt. The model is not
        // asked, and the refresh that follows turns the button on again.
        if (!model_.Checked()) model_.UserClick();
      });
      // This refresh also runs when FromUser returned early, so the widget still matches the
      // model.
      Refresh();
    });
    Start();
  }

 protected:
  void Apply() override {
    const QString caption = ToQString(model_.Caption());
    if (button_->text() != caption) button_->setText(caption);
    if (button_->isChecked() != model_.Checked()) button_->setChecked(model_.Checked());
    ApplyCommon(model_, button_);
  }

 private:
  CheckBox& model_;
  QRadioButton* button_;
};

class RadioBinder : public ControlBinder {
 public:
  RadioBinder(RadioGroup& model, QGroupBox* group)
      : ControlBinder(model, group), model_(model), group_(group), buttons_(new QButtonGroup(this)) {
    // Rebuild adds buttons through the group's layout, so a layout must exist first.
    if (!group->layout()) new QVBoxLayout(group);
    // The ids are the item indices that Rebuild assigns, so each id passes straight to UserSelect.
    connect(buttons_, &QButtonGroup::idClicked, this, [this](int id) { FromUser([&] { model_.UserSelect(id); }); });
    Start();
  }

 protected:
  void Apply() override {
    const QString caption = ToQString(model_.Caption());
    if (group_->title() != caption) group_->setTitle(caption);
    const QStringList items = ToQStrings(model_.Items());
    // Buttons are rebuilt only when the item texts differ from the ones last shown.
    if (items != shown_) Rebuild(items);
    // button() returns null for an index of -1 or one beyond the items, which leads to the uncheck
    // branch.
    QAbstractButton* wanted = buttons_->button(model_.ItemIndex());
    if (wanted) {
      if (!wanted->isChecked()) wanted->setChecked(true);
    } else if (buttons_->checkedButton()) {
      // No item: an exclusive group cannot uncheck its last button.
      buttons_->setExclusive(false);
      buttons_->checkedButton()->setChecked(false);
      buttons_->setExclusive(true);
    }
    ApplyCommon(model_, group_);
  }

 private:
  void Rebuild(const QStringList& items) {
    for (QAbstractButton* button : buttons_->buttons()) {
      buttons_->removeButton(button);
      // deleteLater is used because Rebuild may run inside the click handler of this very button.
      // hide removes the button from view at once.
      button->deleteLater();
      button->hide();
    }
    for (int i = 0; i < items.size(); ++i) {
      auto* button = new QRadioButton(items[i], group_);
      // The button's id equals its index in the model's items.
      buttons_->addButton(button, i);
      group_->layout()->addWidget(button);
    }
    shown_ = items;
  }

  RadioGroup& model_;
  QGroupBox* group_;
  QButtonGroup* buttons_;
  QStringList shown_;
};

class ComboBinder : public ControlBinder {
 public:
  ComboBinder(ComboBox& model, QComboBox* combo) : ControlBinder(model, combo), model_(model), combo_(combo) {
    connect(combo, &QComboBox::activated, this, [this](int index) { FromUser([&] { model_.UserSelect(index); }); });
    Start();
  }

 protected:
  void Apply() override {
    const QStringList items = ToQStrings(model_.Items());
    QStringList present;
    // The list is cleared and refilled only when the texts differ, since clear also drops the
    // current selection.
    for (int i = 0; i < combo_->count(); ++i) present << combo_->itemText(i);
    if (present != items) {
      combo_->clear();
      combo_->addItems(items);
    }
    // activated comes only from the user's choice, so setting the index here does not come back as
    // a selection.
    if (combo_->currentIndex() != model_.ItemIndex()) combo_->setCurrentIndex(model_.ItemIndex());
    ApplyCommon(model_, combo_);
  }

 private:
  ComboBox& model_;
  QComboBox* combo_;
};

class UpDownBinder : public ControlBinder {
 public:
  UpDownBinder(UpDown& model, QSpinBox* spin) : ControlBinder(model, spin), model_(model), spin_(spin) {
    connect(spin, &QSpinBox::valueChanged, this, [this](int value) {
      // valueChanged also fires for setRange and setValue in Apply. Those changes are skipped
      // here.
      if (!applying()) FromUser([&] { model_.UserSetPosition(value); });
    });
    Start();
  }

 protected:
  void Apply() override {
    // setRange can clamp the current value and emit valueChanged, which happens under the guard.
    if (spin_->minimum() != model_.Min() || spin_->maximum() != model_.Max())
      spin_->setRange(model_.Min(), model_.Max());
    if (spin_->value() != model_.Position()) spin_->setValue(model_.Position());
    ApplyCommon(model_, spin_);
  }

 private:
  UpDown& model_;
  QSpinBox* spin_;
};

class ActionBinder : public ControlBinder {
 public:
  ActionBinder(Action& model, QAction* action) : ControlBinder(model, action), model_(model), action_(action) {
    connect(action, &QAction::triggered, this, [this] { FromUser([&] { model_.Click(); }); });
    Start();
  }

 protected:
  // No signal blocking here: buttons and menus showing the action follow
  // its changed() signal.
  void Apply() override {
    const QString caption = ToQString(model_.Caption());
    if (action_->text() != caption) action_->setText(caption);
    const QString hint = ToQString(model_.Hint());
    // An empty hint leaves the tooltip as it was, while the status tip is cleared.
    if (action_->toolTip() != hint && !hint.isEmpty()) action_->setToolTip(hint);
    if (action_->statusTip() != hint) action_->setStatusTip(hint);
    // Checkable is set before checked, because Qt ignores setChecked on an action that is not
    // checkable.
    if (action_->isCheckable() != model_.Checkable()) action_->setCheckable(model_.Checkable());
    if (action_->isChecked() != model_.Checked()) action_->setChecked(model_.Checked());
    if (action_->isEnabled() != model_.Enabled()) action_->setEnabled(model_.Enabled());
    if (action_->isVisible() != model_.Visible()) action_->setVisible(model_.Visible());
  }

 private:
  Action& model_;
  QAction* action_;
};

class ButtonBinder : public ControlBinder {
 public:
  ButtonBinder(Action& model, QPushButton* button) : ControlBinder(model, button), model_(model), button_(button) {
    connect(button, &QPushButton::clicked, this, [this] { FromUser([&] { model_.Click(); }); });
    Start();
  }

 protected:
  void Apply() override {
    const QString caption = ToQString(model_.Caption());
    if (button_->text() != caption) button_->setText(caption);
    ApplyCommon(model_, button_);
  }

 private:
  Action& model_;
  QPushButton* button_;
};

// Shared by the tab widget and the bare tab bar.
class PageBinderBase : public ControlBinder {
 public:
  PageBinderBase(PageControl& model, QObject* target, QTabBar* bar)
      : ControlBinder(model, target), model_(model), bar_(bar) {
    bar->installEventFilter(this);
  }

 protected:
  // A click on another tab asks the model before the tab changes.
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only left-button presses on the bar are taken over. All other events pass through unchanged.
    if (watched != bar_ || event->type() != QEvent::MouseButtonPress || !Model()) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    const int index = bar_->tabAt(mouse->position().toPoint());
    // A press on empty bar space or on the current tab is left to the bar.
    if (index < 0 || index == bar_->currentIndex()) return false;
    FromUser([&] { model_.UserSelect(index); });
    // Swallowing the press keeps the tab where it is. If the model accepts, FromUser's refresh
    // then moves the tab to the model's active page.
    return true;
  }

  // Any other change of tab (keys, wheel): the tab has moved already, so a
  // refusal moves it back.
  void TabChanged(int index) {
    // A change that is already the model's active page is not sent again, nor is one made by
    // Apply.
    if (applying() || index < 0 || index == model_.ActivePageIndex()) return;
    // If the model refuses, FromUser's refresh sets the current index back to the model's active
    // page.
    FromUser([&] { model_.UserSelect(index); });
  }

  void ApplyTabs() {
    // Bounded by both counts, so no page or tab that is missing on one side is read.
    for (int i = 0; i < model_.PageCount() && i < bar_->count(); ++i) {
      const PageControl::Page& page = model_.PageAt(i);
      const QString caption = ToQString(page.caption);
      if (bar_->tabText(i) != caption) bar_->setTabText(i, caption);
      if (bar_->isTabVisible(i) != page.visible) bar_->setTabVisible(i, page.visible);
    }
  }

  PageControl& model_;
  QTabBar* bar_;
};

class TabWidgetBinder : public PageBinderBase {
 public:
  TabWidgetBinder(PageControl& model, QTabWidget* tabs)
      : PageBinderBase(model, tabs, tabs->tabBar()), tabs_(tabs) {
    connect(tabs, &QTabWidget::currentChanged, this, [this](int index) { TabChanged(index); });
    Start();
  }

 protected:
  void Apply() override {
    // The tab widget only grows, and each new tab gets an empty page. For example, 3 model pages
    // against 1 tab adds tabs 1 and 2, while extra tabs stay.
    while (tabs_->count() < model_.PageCount())
      tabs_->addTab(new QWidget, ToQString(model_.PageAt(tabs_->count()).caption));
    ApplyTabs();
    const int active = model_.ActivePageIndex();
    // An active index of -1 or one beyond the tabs leaves the current tab as it is.
    if (active >= 0 && active < tabs_->count() && tabs_->currentIndex() != active) tabs_->setCurrentIndex(active);
    ApplyCommon(model_, tabs_);
  }

 private:
  QTabWidget* tabs_;
};

class TabBarBinder : public PageBinderBase {
 public:
  TabBarBinder(PageControl& model, QTabBar* bar) : PageBinderBase(model, bar, bar) {
    connect(bar, &QTabBar::currentChanged, this, [this](int index) { TabChanged(index); });
    Start();
  }

 protected:
  void Apply() override {
    while (bar_->count() > model_.PageCount()) bar_->removeTab(bar_->count() - 1);
    while (bar_->count() < model_.PageCount()) bar_->addTab(ToQString(model_.PageAt(bar_->count()).caption));
    ApplyTabs();
    const int active = model_.ActivePageIndex();
    if (active >= 0 && active < bar_->count() && bar_->currentIndex() != active) bar_->setCurrentIndex(active);
    ApplyCommon(model_, bar_);
  }
};

class LabelBinder : public ControlBinder {
 public:
  LabelBinder(Label& model, QLabel* label) : ControlBinder(model, label), model_(model), label_(label) { Start(); }

 protected:
  void Apply() override {
    SetTextIfChanged(label_, ToQString(model_.Caption()));
    ApplyCommon(model_, label_);
  }

 private:
  Label& model_;
  QLabel* label_;
};

class PanelBinder : public ControlBinder {
 public:
  PanelBinder(Panel& model, QWidget* panel) : ControlBinder(model, panel), model_(model), panel_(panel) { Start(); }

 protected:
  void Apply() override {
    ApplyCommon(model_, panel_);
    // A negative colour leaves the palette untouched. Any other value is read as a QRgb, whose
    // alpha is ignored, so 0x0000FF gives solid blue.
    if (model_.Colour() >= 0) {
      panel_->setAutoFillBackground(true);
      QPalette palette = panel_->palette();
      palette.setColor(QPalette::Window, QColor(QRgb(static_cast<unsigned>(model_.Colour()))));
      panel_->setPalette(palette);
    }
  }

 private:
  Panel& model_;
  QWidget* panel_;
};

class MenuBinder : public ControlBinder {
 public:
  MenuBinder(Menu& model, QMenu* menu) : ControlBinder(model, menu), model_(model), menu_(menu) {
    // Opening the menu calls Popup, and FromUser's refresh then rebuilds the items before the menu
    // appears.
    connect(menu, &QMenu::aboutToShow, this, [this] { FromUser([&] { model_.Popup(); }); });
    Start();
  }

 protected:
  void Apply() override {
    const QString caption = ToQString(model_.Caption());
    if (menu_->title() != caption) menu_->setTitle(caption);
    if (menu_->isEnabled() != model_.Enabled()) menu_->setEnabled(model_.Enabled());
    // The old items go later: the item being chosen may be the one whose
    // handler rebuilds the menu.
    for (QAction* old : items_) {
      menu_->removeAction(old);
      old->deleteLater();
    }
    items_.clear();
    const auto& items = model_.Items();
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
      const Menu::Item& item = items[i];
      // A caption of "-" becomes a separator, which gets no settings and no handler.
      QAction* action = item.caption == "-" ? menu_->addSeparator() : menu_->addAction(ToQString(item.caption));
      if (item.caption != "-") {
        action->setEnabled(item.enabled);
        // Only items that are checked are made checkable; unchecked items show as plain entries.
        action->setCheckable(item.checked);
        action->setChecked(item.checked);
        if (!item.shortcut.empty()) action->setShortcut(QKeySequence(ToQString(item.shortcut)));
        // i is copied into the handler, so each entry chooses its index from the items as they
        // were when it was built.
        connect(action, &QAction::triggered, this, [this, i] { FromUser([&] { model_.Choose(i); }); });
      }
      // Separators are recorded too, so the next Apply removes every entry it added.
      items_.push_back(action);
    }
  }

 private:
  Menu& model_;
  QMenu* menu_;
  std::vector<QAction*> items_;
};

class ProgressBinder : public ControlBinder {
 public:
  ProgressBinder(ProgressBar& model, QProgressBar* bar) : ControlBinder(model, bar), model_(model), bar_(bar) {
    Start();
  }

 protected:
  void Apply() override {
    // The bar's range always starts at 0 and ends at the model's Max.
    if (bar_->minimum() != 0 || bar_->maximum() != model_.Max()) bar_->setRange(0, model_.Max());
    if (bar_->value() != model_.Position()) bar_->setValue(model_.Position());
    ApplyCommon(model_, bar_);
  }

 private:
  ProgressBar& model_;
  QProgressBar* bar_;
};

}  // namespace

// Each binder is a QObject child of its target and is deleted with it, so callers do not delete
// the returned pointer.
ControlBinder* Bind(EditBox& model, QLineEdit* edit) { return new EditBinder(model, edit); }
ControlBinder* Bind(EditBox& model, QPlainTextEdit* memo) { return new MemoBinder(model, memo); }
ControlBinder* Bind(CheckBox& model, QCheckBox* box) { return new CheckBinder(model, box); }
ControlBinder* Bind(CheckBox& model, QRadioButton* button) { return new RadioButtonBinder(model, button); }
ControlBinder* Bind(RadioGroup& model, QGroupBox* group) { return new RadioBinder(model, group); }
ControlBinder* Bind(ComboBox& model, QComboBox* combo) { return new ComboBinder(model, combo); }
ControlBinder* Bind(UpDown& model, QSpinBox* spin) { return new UpDownBinder(model, spin); }
ControlBinder* Bind(Action& model, QAction* action) { return new ActionBinder(model, action); }

ControlBinder* Bind(Action& model, QToolButton* button) {
  // An existing default action is reused. Otherwise a new one is made as a child of the button, so
  // it lives as long as the button does.
  QAction* action = button->defaultAction();
  if (!action) {
    action = new QAction(button);
    button->setDefaultAction(action);
  }
  return Bind(model, action);
}

ControlBinder* Bind(Action& model, QPushButton* button) { return new ButtonBinder(model, button); }

ControlBinder* Bind(PageControl& model, QTabWidget* tabs) { return new TabWidgetBinder(model, tabs); }
ControlBinder* Bind(PageControl& model, QTabBar* bar) { return new TabBarBinder(model, bar); }
ControlBinder* Bind(Label& model, QLabel* label) { return new LabelBinder(model, label); }
ControlBinder* Bind(Panel& model, QWidget* panel) { return new PanelBinder(model, panel); }
ControlBinder* Bind(Menu& model, QMenu* menu) { return new MenuBinder(model, menu); }
ControlBinder* Bind(ProgressBar& model, QProgressBar* bar) { return new ProgressBinder(model, bar); }

}  // namespace kelvaris::qt
