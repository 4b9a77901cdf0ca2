/*
 * Builds the Qt windows of the hide/show and chop-cycle dialogs over their models. HideListWidget
 * paints the model's check list itself, one fixed-height row per item, with a style-drawn tick box
 * followed by the model's own item drawing. It turns clicks into selection plus toggle, and
 * HideWindow places it in a scroll area under a bound group box. ChopWindow frames the chop plot
 * with two scroll bars that mirror the model's scroll-bar controls in both directions, next to a
 * column of glyph buttons and OK and Cancel. Both Run methods call FormShow before exec, and
 * ChopWindow's model Idle runs only while its dialog executes.
 */
#include "qt/visibility_windows.h"

#include <QFrame>
#include <QIcon>
#include <QPixmap>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "qt/control_binders.h"
#include "qt/pages/page_parts.h"
#include "qt/plot_widget.h"
#include "qt/qpainter_canvas.h"
#include "qt/qt_text.h"

namespace kelvaris::qt {

// --- "Hide / Show" ---

HideListWidget::HideListWidget(THideDialog& model, QWidget* parent) : QWidget(parent), model_(model) {
  setObjectName(ToQString(model.HideListBox.Name()));
  setAutoFillBackground(true);
  // Each change of the list resizes the widget to its new row count while keeping at least its
  // current width, so the scroll area's range follows the list.
  observer_ = model_.HideListBox.Observe([this](Control&) {
    updateGeometry();
    resize(sizeHint().expandedTo(QSize(width(), 0)));
    update();
  });
}

HideListWidget::~HideListWidget() { model_.HideListBox.Unobserve(observer_); }

// An empty list still keeps one row of height; five items give five times kRowHeight.
QSize HideListWidget::sizeHint() const { return QSize(240, std::max(1, model_.HideListBox.Count()) * kRowHeight); }

void HideListWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  QPainterCanvas canvas(painter);
  const CheckListBox& list = model_.HideListBox;
  for (int k = 0; k < list.Count(); ++k) {
    const int top = k * kRowHeight;
    QStyleOptionButton tick;
    // The tick box is inset 3 pixels from the left and 2 at the top and bottom of its column.
    tick.rect = QRect(3, top + 2, kTickWidth - 6, kRowHeight - 4);
    tick.state = QStyle::State_Enabled | (list.Checked(k) ? QStyle::State_On : QStyle::State_Off);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &tick, &painter, this);
    // The item's own drawing keeps 2 pixels free on its right.
    model_.HideListBoxDrawItem(canvas, k, Rect{kTickWidth, top, width() - 4, top + kRowHeight},
                               k == list.ItemIndex());
  }
}

void HideListWidget::mousePressEvent(QMouseEvent* event) {
  // Rows come from integer division, so a y from k * kRowHeight up to just below (k + 1) *
  // kRowHeight is row k. A click below the last row does nothing.
  const int k = static_cast<int>(event->position().y()) / kRowHeight;
  CheckListBox& list = model_.HideListBox;
  if (k < 0 || k >= list.Count()) return;
  list.SetItemIndex(k);
  // A click on the tick box, or anywhere on the row, toggles the tick.
  list.UserSetChecked(k, !list.Checked(k));
  // Repaints so that the new selection and tick show.
  update();
}

HideWindow::HideWindow(THideDialog& model, QWidget* parent) : QDialog(parent), model_(model) {
  setObjectName(ToQString(model.Form.Name()));
  setWindowTitle(ToQString(model.Form.Caption()));
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(ToQString(model.ListByGroup.Caption()), this);
  group->setObjectName(ToQString(model.ListByGroup.Name()));
  group->setLayout(new QHBoxLayout);
  Bind(model.ListByGroup, group);
  layout->addWidget(group);
  auto* area = new QScrollArea(this);
  list_ = new HideListWidget(model, area);
  area->setWidget(list_);
  // Lets the area stretch the list to its view, while the list's height still comes from its
  // sizeHint.
  area->setWidgetResizable(true);
  area->setBackgroundRole(QPalette::Base);
  layout->addWidget(area, 1);
  auto* buttons = new QHBoxLayout;
  auto* done = BoundTo<QPushButton>(model.DoneButton, this);
  done->setDefault(true);
  buttons->addStretch(1);
  buttons->addWidget(done);
  layout->addLayout(buttons);
  connect(done, &QPushButton::clicked, this, &QDialog::accept);
  resize(460, 420);
}

// Bindings made for this window's widgets are released before the widgets go.
HideWindow::~HideWindow() { ReleaseBindings(this); }

ModalResult HideWindow::Run() {
  // The model prepares its state before the window is shown.
  model_.FormShow();
  return exec() == QDialog::Accepted ? ModalResult::Ok : ModalResult::Cancel;
}

// --- "Chop cycle" ---

namespace {

enum class Glyph { AddCut, RemoveCut, ZoomIn, ZoomOut };

// A cut is a blue bar with a plus or a minus beside it; a zoom is a
// magnifying glass with a plus or a minus in it.
QIcon GlyphIcon(Glyph glyph) {
  QPixmap pixmap(24, 24);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // ZoomIn and AddCut add the vertical stroke that turns the minus into a plus.
  const bool plus = glyph == Glyph::AddCut || glyph == Glyph::ZoomIn;
  // Cuts put the sign right of the bar at (16, 12); zooms move it to the lens centre at (10, 10).
  QPointF centre(16, 12);
  if (glyph == Glyph::AddCut || glyph == Glyph::RemoveCut) {
    p.setPen(QPen(QColor(0, 0, 0xFF), 2));
    p.drawLine(QPointF(6, 2), QPointF(6, 22));
  } else {
    centre = QPointF(10, 10);
    p.setPen(QPen(Qt::black, 2));
    p.drawEllipse(centre, 7, 7);
    p.drawLine(QPointF(15, 15), QPointF(22, 22));
  }
  p.setPen(QPen(Qt::black, 2));
  p.drawLine(centre - QPointF(4, 0), centre + QPointF(4, 0));
  if (plus) p.drawLine(centre - QPointF(0, 4), centre + QPointF(0, 4));
  return QIcon(pixmap);
}

QToolButton* GlyphButton(Action& model, Glyph glyph, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(ToQString(model.Name()));
  Bind(model, button);
  // The button follows its action, so the icon goes there.
  button->defaultAction()->setIcon(GlyphIcon(glyph));
  button->setIconSize(QSize(24, 24));
  button->setToolTip(ToQString(model.Hint()));
  button->setMinimumSize(40, 32);
  return button;
}

}  // namespace

ChopWindow::ChopWindow(TChopDialog& model, QWidget* parent) : QDialog(parent), model_(model) {
  setObjectName(ToQString(model.Form.Name()));
  setWindowTitle(ToQString(model.Form.Caption()));
  auto* layout = new QHBoxLayout(this);
  auto* graphArea = new QGridLayout;
  graphArea->setSpacing(0);
  auto* frame = new QFrame(this);
  frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  auto* frameLayout = new QVBoxLayout(frame);
  frameLayout->setContentsMargins(1, 1, 1, 1);
  plot_ = new PlotWidget(model.ChopPlot, frame);
  plot_->setObjectName(ToQString(model.ChopPlot.Name()));
  frameLayout->addWidget(plot_);
  auto* menu = new QMenu(this);
  menu->setObjectName(ToQString(model.ChopPopup.Name()));
  Bind(model.ChopPopup, menu);
  // The bound menu is handed to the plot together with the model's Popup handler.
  plot_->SetContextMenu(menu, [this] { model_.ChopPopup.Popup(); });
  auto* horizontal = new QScrollBar(Qt::Horizontal, this);
  horizontal->setObjectName(ToQString(model.HorzScrollBar.Name()));
  auto* vertical = new QScrollBar(Qt::Vertical, this);
  vertical->setObjectName(ToQString(model.VertScrollBar.Name()));
  // Both bars copy their model controls at once and stay subscribed until the destructor.
  FollowScrollBar(model.HorzScrollBar, horizontal);
  FollowScrollBar(model.VertScrollBar, vertical);
  // The grid puts the vertical bar right of the plot and the horizontal bar below it, leaving the
  // corner cell empty.
  graphArea->addWidget(frame, 0, 0);
  graphArea->addWidget(vertical, 0, 1);
  graphArea->addWidget(horizontal, 1, 0);
  layout->addLayout(graphArea, 1);

  auto* side = new QVBoxLayout;
  side->addWidget(GlyphButton(model.AddCutButton, Glyph::AddCut, this));
  side->addWidget(GlyphButton(model.RemoveCutButton, Glyph::RemoveCut, this));
  side->addWidget(GlyphButton(model.ZoomInButton, Glyph::ZoomIn, this));
  side->addWidget(GlyphButton(model.ZoomOutButton, Glyph::ZoomOut, this));
  side->addStretch(1);
  auto* ok = BoundTo<QPushButton>(model.OKButton, this);
  ok->setDefault(true);
  auto* cancel = BoundTo<QPushButton>(model.CancelButton, this);
  side->addWidget(ok);
  side->addWidget(cancel);
  layout->addLayout(side);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The buttons follow the graph whenever nothing else is going on.
  idle_ = new QTimer(this);
  // Idle is called every 100 ms, but only between the start and stop in Run.
  idle_->setInterval(100);
  connect(idle_, &QTimer::timeout, this, [this] { model_.Idle(); });
  resize(760, 480);
}

ChopWindow::~ChopWindow() {
  // Each control observed in FollowScrollBar is unsubscribed, since its observer updates this
  // window's bars.
  for (auto& [bar, id] : observers_) bar->Unobserve(id);
  ReleaseBindings(this);
}

void ChopWindow::FollowScrollBar(ScrollBar& model, QScrollBar* bar) {
  // Copies every setting from the model. Signals are blocked so that setting the value does not
  // echo back as a user change.
  auto apply = [&model, bar] {
    const QSignalBlocker block(bar);
    bar->setRange(model.Min(), model.Max());
    bar->setPageStep(model.PageStep());
    bar->setSingleStep(model.LineStep());
    bar->setValue(model.Position());
    bar->setVisible(model.Visible());
  };
  apply();
  // The observer id is kept with its control so that the destructor can unsubscribe it.
  observers_.emplace_back(&model, model.Observe([apply](Control&) { apply(); }));
  // User scrolling goes to the model as UserSetPosition, and the blocker in apply keeps
  // model-driven updates from looping back here.
  connect(bar, &QScrollBar::valueChanged, this, [&model](int value) { model.UserSetPosition(value); });
}

ModalResult ChopWindow::Run() {
  model_.FormShow();
  // The idle timer runs only while the dialog is modal.
  idle_->start();
  const int result = exec();
  idle_->stop();
  return result == QDialog::Accepted ? ModalResult::Ok : ModalResult::Cancel;
}

}  // namespace kelvaris::qt
