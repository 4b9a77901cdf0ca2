/*
 * Builds the Qt views for two model dialogs: the kinetics options dialog, with five tabs of grids,
 * edit boxes and checks over a TKinOptionsDlg, and the fit progress window, with labels, a damping
 * bar and a progress bar over a TFitProgDialog. Every widget is tied to its model control through
 * Bind or BoundTo, and each destructor releases those bindings. Both windows run modally through
 * Run, which calls the model's FormShow before exec and maps Accepted to ModalResult::Ok. The
 * progress window starts the fit from the event loop after its first paint, and its reject asks a
 * running fit to stop rather than closing.
 */
#include "qt/kinetics_windows.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "qt/control_binders.h"
#include "qt/pages/page_parts.h"
#include "qt/qt_text.h"

namespace kelvaris::qt {

namespace {

// The status bar: red, with a green part that grows as the damping falls.
class LambdaBar : public QWidget {
 public:
  // Keeps a reference to the model, so the model has to outlive the bar; the height is fixed and
  // the width follows the dialog.
  LambdaBar(const TFitProgDialog& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName("StatusBar");
    setFixedHeight(12);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xE0, 0, 0));
    // The green share is LambdaLevel out of kLambdaSteps, multiplied before dividing so small
    // levels are not truncated to zero: with a 300-pixel bar, level 3 of 10 steps gives 900 / 10 =
    // 90 green pixels.
    const int green = width() * model_.LambdaLevel() / TFitProgDialog::kLambdaSteps;
    p.fillRect(QRect(0, 0, green, height()), QColor(0, 0xC0, 0));
  }

 private:
  // The bar reads the level only when it paints, so it changes on screen only when something calls
  // update() on it.
  const TFitProgDialog& model_;
};

}  // namespace

KinOptionsWindow::KinOptionsWindow(TKinOptionsDlg& model, QWidget* parent) : QDialog(parent), model_(model) {
  setObjectName(ToQString(model.Form.Name()));
  setWindowTitle(ToQString(model.Form.Caption()));
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(ToQString(model.Pages.Name()));
  // The five tabs are added in the model's page order (begin, end, bulk, link, options) with empty
  // titles, and Bind on Pages runs only after all of them exist.
  tabs_->addTab(TimePage(model.BeginGroup, model.BeginBox, model.BeginFitCheck, model.BeginGrid), QString());
  tabs_->addTab(TimePage(model.EndGroup, model.EndBox, model.EndFitCheck, model.EndGrid), QString());
  tabs_->addTab(GridPage(model.BulkGrid), QString());
  tabs_->addTab(GridPage(model.LinkGrid), QString());
  tabs_->addTab(OptionsPage(), QString());
  Bind(model.Pages, tabs_);
  layout->addWidget(tabs_, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BoundTo<QPushButton>(model.FixButton, this));
  buttons->addWidget(BoundTo<QPushButton>(model.FloatButton, this));
  buttons->addStretch(1);
  // As the default button, OK is the one Enter presses.
  QPushButton* ok = BoundTo<QPushButton>(model.OKButton, this);
  ok->setDefault(true);
  buttons->addWidget(ok);
  buttons->addWidget(BoundTo<QPushButton>(model.CancelButton, this));
  buttons->addWidget(BoundTo<QPushButton>(model.HelpButton, this));
  layout->addLayout(buttons);
  // The binder has run the model's check first.
  connect(ok, &QPushButton::clicked, this, [this] {
    // A failed MayClose leaves the dialog open with its pages as they are.
    if (model_.MayClose()) accept();
  });
  // Relies on the cancel button carrying the object name CancelButton; findChild returns null when
  // no child does, and then the connect fails.
  connect(findChild<QPushButton*>("CancelButton"), &QPushButton::clicked, this, &QDialog::reject);
  resize(420, 420);
}

// Runs before the child widgets are destroyed, so the model stops referring to them first.
KinOptionsWindow::~KinOptionsWindow() { ReleaseBindings(this); }

QWidget* KinOptionsWindow::TimePage(RadioGroup& group, EditBox& box, CheckBox& check, TKelvarisGrid& grid) {
  // Made without a parent; addTab reparents the page to the tab widget.
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* top = new QHBoxLayout;
  auto* radios = new QGroupBox(page);
  radios->setObjectName(ToQString(group.Name()));
  // The group box gets its horizontal layout before Bind is called on it.
  radios->setLayout(new QHBoxLayout);
  Bind(group, radios);
  top->addWidget(radios);
  top->addWidget(EditFor(box, page));
  top->addWidget(CheckFor(check, page));
  top->addStretch(1);
  layout->addLayout(top);
  // Stretch 1 gives the grid all the height the top row does not use.
  layout->addWidget(GridArea(grid, page), 1);
  return page;
}

QWidget* KinOptionsWindow::GridPage(TKelvarisGrid& grid) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(GridArea(grid, page), 1);
  return page;
}

QWidget* KinOptionsWindow::OptionsPage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  // Each of the four edits becomes a row labelled with its model caption, followed by the three
  // checks as unlabelled rows.
  for (EditBox* box : {&model_.RateLimitBox, &model_.ChisqChangeBox, &model_.MaxIterBox, &model_.UpdateBox})
    form->addRow(ToQString(box->Caption()), EditFor(*box, page));
  for (CheckBox* check : {&model_.RestartCheck, &model_.PercentRmaxCheck, &model_.ZeroConcCheck})
    form->addRow(CheckFor(*check, page));
  return page;
}

ModalResult KinOptionsWindow::Run() {
  model_.FormShow();
  return exec() == QDialog::Accepted ? ModalResult::Ok : ModalResult::Cancel;
}

void KinOptionsWindow::reject() {
  // Escape, the title bar's close and Cancel all arrive here, so the model hears of the cancel
  // before the dialog closes.
  model_.CancelButtonClick();
  QDialog::reject();
}

FitProgressWindow::FitProgressWindow(TFitProgDialog& model, QWidget* parent) : QDialog(parent), model_(model) {
  setObjectName(ToQString(model.Form.Name()));
  setWindowTitle(ToQString(model.Form.Caption()));
  auto* layout = new QVBoxLayout(this);
  auto* rows = new QFormLayout;
  rows->addRow("Cycle:", BoundTo<QLabel>(model.CycleLabel, this));
  rows->addRow("Curve:", BoundTo<QLabel>(model.CurveLabel, this));
  rows->addRow("Res sd:", BoundTo<QLabel>(model.ResSdLabel, this));
  rows->addRow("Status:", BoundTo<QLabel>(model.StatusLabel, this));
  layout->addLayout(rows);
  // Kept in statusBar_ so that the observer below can repaint it.
  statusBar_ = new LambdaBar(model, this);
  layout->addWidget(statusBar_);
  auto* bar = new QProgressBar(this);
  bar->setObjectName(ToQString(model.FitProgressBar.Name()));
  Bind(model.FitProgressBar, bar);
  layout->addWidget(bar);
  auto* buttons = new QHBoxLayout;
  QPushButton* stop = BoundTo<QPushButton>(model.StopButton, this);
  buttons->addStretch(1);
  buttons->addWidget(stop);
  buttons->addWidget(BoundTo<QPushButton>(model.HelpButton, this));
  layout->addLayout(buttons);
  connect(stop, &QPushButton::clicked, this, [this] {
    if (model_.MayClose()) accept();
  });
  // The damping's bar follows the labels the model updates with it.
  const int id = model.ResSdLabel.Observe([this](Control&) { statusBar_->update(); });
  // Captures the model by reference and the id by value; the destroyed signal fires after the
  // window's own destructor body, so the observer is removed even though the window is gone by
  // then.
  connect(this, &QObject::destroyed, [&model, id] { model.ResSdLabel.Unobserve(id); });
  setFixedWidth(300);
}

FitProgressWindow::~FitProgressWindow() { ReleaseBindings(this); }

ModalResult FitProgressWindow::Run() {
  // Clearing started_ makes every run start a new fit at its first paint.
  started_ = false;
  model_.FormShow();
  return exec() == QDialog::Accepted ? ModalResult::Ok : ModalResult::Cancel;
}

void FitProgressWindow::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  // Later paints (resizes, label updates) must not start the fit again.
  if (started_) return;
  started_ = true;
  // The fit runs from the event loop, after this paint has finished.
  QTimer::singleShot(0, this, [this] {
    model_.FormPaint();
    // A fit that closed itself ends the dialog as accepted; otherwise the window waits for Stop.
    if (model_.ClosedItself()) accept();
  });
}

void FitProgressWindow::reject() {
  // Escape or the title bar's close: a running fit is asked to stop first.
  if (model_.Running()) {
    // Returning without calling the base class keeps the dialog open until the fit has stopped.
    model_.StopButtonClick();
    return;
  }
  QDialog::reject();
}

}  // namespace kelvaris::qt
