/*
 * Shows a TKelvarisGrid model as a Qt widget. Paint, mouse and key events go to the model, and an
 * observer on the model enables, resizes and repaints the widget. For editing, a child QLineEdit
 * is made when the model's OpenEditor agrees, placed over the cursor cell, and removed when the
 * model closes its editor or focus leaves. The syncing_ flag marks calls the widget makes into the
 * model itself, so their notifications and edit signals are not echoed back. After Release, which
 * the destructor calls, every handler does nothing or falls back to QWidget.
 */
#include "qt/grid_widget.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "qt/qpainter_canvas.h"
#include "qt/qt_text.h"

namespace kelvaris::qt {

namespace {

// A press counts as typing only if it has text and every character is printable, so control
// characters and bare modifier presses never open the editor.
bool Typable(const QString& text) {
  if (text.isEmpty()) return false;
  for (QChar ch : text)
    if (!ch.isPrint()) return false;
  return true;
}

}  // namespace

GridWidget::GridWidget(TKelvarisGrid& grid, QWidget* parent) : QWidget(parent), grid_(&grid) {
  setFocusPolicy(Qt::StrongFocus);
  // With this attribute Qt does not erase the background first, so paintEvent must cover each
  // exposed rectangle itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The observer runs FromGrid on each change the model reports, and Release removes it.
  observer_ = grid_->Observe([this](Control&) { FromGrid(); });
  // Starting from the current size means the first FromGrid calls updateGeometry only if the size
  // has really changed.
  lastSize_ = sizeHint();
  setEnabled(grid_->Enabled());
}

GridWidget::~GridWidget() { Release(); }

void GridWidget::Release() {
  // A second call returns here because grid_ is already null.
  if (!grid_) return;
  grid_->Unobserve(observer_);
  grid_ = nullptr;
  if (editor_) {
    editor_->removeEventFilter(this);
    editor_->deleteLater();
    editor_ = nullptr;
  }
}

QLineEdit* GridWidget::Editor() const { return editor_.data(); }

QSize GridWidget::sizeHint() const {
  if (!grid_) return QSize(0, 0);
  // The preferred size is the whole grid's total width and height, so an enclosing layout or
  // scroll area sizes the widget to the full grid.
  return QSize(grid_->TotalWidth(), grid_->TotalHeight());
}

// Maps a Qt key to the grid's key code, where 0 means the grid has no code for it. Letters and
// digits keep their Qt values, and any other key from 0x21 to 0xFF shares one code.
int GridWidget::GridKeyFor(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return vkReturn;
    case Qt::Key_Left: return vkLeft;
    case Qt::Key_Up: return vkUp;
    case Qt::Key_Right: return vkRight;
    case Qt::Key_Down: return vkDown;
    case Qt::Key_Delete: return vkDelete;
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab: return 0x09;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Space: return 0x20;
    // Punctuation has its own desktop codes, which must not be taken for
    // the arrows and Delete that share their character values.
    case Qt::Key_Semicolon: return 0xBA;
    case Qt::Key_Plus:
    case Qt::Key_Equal: return 0xBB;
    case Qt::Key_Comma: return 0xBC;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return 0xBD;
    case Qt::Key_Period: return 0xBE;
    case Qt::Key_Slash: return 0xBF;
    default: break;
  }
  // F1 to F12 run from 0x70, so Key_F5, four past Key_F1, gives 0x74.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return 0x70 + (qtKey - Qt::Key_F1);
  // Qt's codes for 0 to 9 and A to Z are their upper-case character values, and they pass through
  // unchanged.
  if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)) return qtKey;
  if (qtKey > 0x20 && qtKey <= 0xFF) return 0xDF;  // any other character key
  return 0;
}

unsigned GridWidget::ShiftFor(Qt::KeyboardModifiers modifiers) {
  // Each of Shift, Ctrl and Alt adds its own flag, and any other modifier is ignored.
  unsigned shift = ssNone;
  if (modifiers & Qt::ShiftModifier) shift |= ssShift;
  if (modifiers & Qt::ControlModifier) shift |= ssCtrl;
  if (modifiers & Qt::AltModifier) shift |= ssAlt;
  return shift;
}

void GridWidget::FromGrid() {
  if (!grid_) return;
  setEnabled(grid_->Enabled());
  const QSize size = sizeHint();
  // Geometry is updated only when the size really changes, so changes that need only a repaint do
  // not ask the layouts to relayout.
  if (size != lastSize_) {
    lastSize_ = size;
    updateGeometry();
  }
  // If the model closes its editor by itself, the line edit goes too. While syncing_ is set the
  // widget is talking to the model itself, and a notification from that must not remove the
  // editor.
  if (editor_ && !grid_->EditorOpen() && !syncing_) StopEditing();
  // Keeps the editor over the cursor cell, which may have moved or changed size.
  if (editor_) PlaceEditor();
  update();
}

void GridWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  if (!grid_) {
    // Without a model the area is still filled, because opaque painting leaves nothing beneath it.
    painter.fillRect(rect(), ToQColor(colours::ButtonFace));
    return;
  }
  QPainterCanvas canvas(painter);
  // Only what is shown: a grid of a million cells is mostly out of sight.
  const QRect shown = event->rect();
  // E.g. an exposed area at (10, 5) of size 20 by 8 becomes Rect{10, 5, 30, 13}.
  grid_->Paint(canvas, Rect{shown.left(), shown.top(), shown.left() + shown.width(), shown.top() + shown.height()});
}

namespace {

// Only the left, right and middle buttons map. Any other button returns false, and the caller
// hands it to QWidget.
bool ToGridButton(Qt::MouseButton qt, MouseButton& button) {
  switch (qt) {
    case Qt::LeftButton: button = MouseButton::Left; return true;
    case Qt::RightButton: button = MouseButton::Right; return true;
    case Qt::MiddleButton: button = MouseButton::Middle; return true;
    default: return false;
  }
}

}  // namespace

void GridWidget::mousePressEvent(QMouseEvent* event) {
  MouseButton button;
  if (!grid_ || !ToGridButton(event->button(), button)) return QWidget::mousePressEvent(event);
  // Taking the focus first closes an open editor.
  setFocus(Qt::MouseFocusReason);
  const QPoint p = event->position().toPoint();
  // The grid receives widget-local coordinates.
  grid_->MouseDown(button, ShiftFor(event->modifiers()), p.x(), p.y());
  event->accept();
}

void GridWidget::mouseMoveEvent(QMouseEvent* event) {
  if (!grid_) return;
  const QPoint p = event->position().toPoint();
  grid_->MouseMove(ShiftFor(event->modifiers()), p.x(), p.y());
}

void GridWidget::mouseReleaseEvent(QMouseEvent* event) {
  MouseButton button;
  if (!grid_ || !ToGridButton(event->button(), button)) return QWidget::mouseReleaseEvent(event);
  const QPoint p = event->position().toPoint();
  grid_->MouseUp(button, ShiftFor(event->modifiers()), p.x(), p.y());
}

void GridWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!grid_ || event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
  // A double click opens the editor on the cell's current text, just as F2 does.
  if (grid_->EditingAllowed()) StartEditing(nullptr);
}

void GridWidget::keyPressEvent(QKeyEvent* event) {
  if (!grid_) return QWidget::keyPressEvent(event);
  // Keys with a grid code go to KeyDown first, and Ctrl or Alt combinations stop there. F2 opens
  // the editor on the cell's text, and printable text opens it with that text replacing the cell.
  // E.g. "a" sends code 0x41 to KeyDown and then opens the editor holding "a".
  int key = GridKeyFor(event->key());
  const unsigned shift = ShiftFor(event->modifiers());
  // Keys with no code and no printable text go to QWidget so that parent widgets can act on them.
  if (key == 0 && !Typable(event->text())) return QWidget::keyPressEvent(event);
  if (key != 0) {
    grid_->KeyDown(key, shift);
    if (!grid_) return;  // a handler released the widget
    if (key == 0) return event->accept();
  }
  if (shift & (ssCtrl | ssAlt)) return event->accept();
  if (key == 0x71 /* F2 */ && grid_->EditingAllowed()) {
    StartEditing(nullptr);
  } else if (Typable(event->text()) && grid_->EditingAllowed()) {
    const QString typed = event->text();
    StartEditing(&typed);
  }
  event->accept();
}

bool GridWidget::LeavesGrid(Qt::FocusReason reason, QWidget* next) const {
  // A pop-up menu or another window taking the focus leaves the selection
  // alone, so that a menu command still sees it.
  if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return false;
  // next is the widget now taking focus. Focus moving to the grid itself or into its own editor
  // does not count as leaving.
  return next != this && (!editor_ || next != editor_.data());
}

void GridWidget::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  if (grid_ && LeavesGrid(event->reason(), QApplication::focusWidget())) grid_->FocusLost();
}

bool GridWidget::StartEditing(const QString* typed) {
  // The model decides whether editing may start. The line edit is made on the first open after
  // each close, and its user edits are forwarded to the model.
  if (!grid_ || !grid_->OpenEditor()) return false;
  if (!editor_) {
    editor_ = new QLineEdit(this);
    editor_->setFrame(false);
    editor_->setAlignment(Qt::AlignCenter);
    editor_->installEventFilter(this);
    connect(editor_, &QLineEdit::textEdited, this, [this](const QString& text) {
      if (grid_ && !syncing_) grid_->EditorText(FromQString(text));
    });
  }
  const int col = grid_->CursorCol(), row = grid_->CursorRow();
  syncing_ = true;
  // Typed text starts the editor with only that text, and otherwise it starts with the cell's
  // text.
  editor_->setText(typed ? *typed : ToQString(grid_->Cell(col, row)));
  syncing_ = false;
  PlaceEditor();
  editor_->show();
  editor_->setFocus(Qt::OtherFocusReason);
  // Puts the text cursor after the last character without selecting anything.
  editor_->end(false);
  // What was typed replaces the cell's text, as if the editor had been
  // open for the key.
  if (typed) grid_->EditorText(FromQString(*typed));
  return true;
}

void GridWidget::StopEditing() {
  if (!editor_) return;
  QLineEdit* editor = editor_;
  // editor_ is cleared and the filter removed before hiding. The focus change that hiding causes
  // then cannot reach eventFilter or call StopEditing again.
  editor_ = nullptr;
  const bool hadFocus = editor->hasFocus();
  editor->removeEventFilter(this);
  editor->hide();
  editor->deleteLater();
  // Focus returns to the grid only if the editor had it, so closing the editor from elsewhere does
  // not take the focus.
  if (hadFocus) setFocus(Qt::OtherFocusReason);
  if (grid_) {
    syncing_ = true;
    grid_->CloseEditor();
    syncing_ = false;
  }
}

void GridWidget::PlaceEditor() {
  if (!editor_ || !grid_) return;
  const Rect r = grid_->CellRect(grid_->CursorCol(), grid_->CursorRow());
  // The editor is inset one pixel on each side, and max keeps a positive size for tiny cells. E.g.
  // a cell at (10, 20) of size 50 by 18 gives an editor at (11, 21) of size 48 by 16.
  editor_->setGeometry(r.left + 1, r.top + 1, std::max(1, r.Width() - 2), std::max(1, r.Height() - 2));
}

bool GridWidget::eventFilter(QObject* watched, QEvent* event) {
  if (!editor_ || watched != editor_.data() || !grid_) return QWidget::eventFilter(watched, event);
  // Escape closes the editor without reaching the grid. Keys with a grid code go to KeyDown, and
  // Return then closes the editor and is consumed. Other keys reach the line edit as well, and
  // keys with no code reach only the line edit.
  if (event->type() == QEvent::KeyPress) {
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    if (keyEvent->key() == Qt::Key_Escape) {
      StopEditing();
      return true;
    }
    int key = GridKeyFor(keyEvent->key());
    if (key == 0) return false;
    // The grid sees every key typed into its editor.
    grid_->KeyDown(key, ShiftFor(keyEvent->modifiers()));
    if (!grid_) return true;
    if (key == 0 || key == vkReturn) {
      StopEditing();
      return true;
    }
    return false;
  }
  if (event->type() == QEvent::FocusOut) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // Focus lost to a pop-up or another window keeps the editor open, so a menu can still act on
    // the edit.
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return false;
    // Read before StopEditing, which can itself move focus to the grid. The grid is told focus was
    // lost unless it went back to the grid widget.
    QWidget* next = QApplication::focusWidget();
    StopEditing();
    if (grid_ && next != this) grid_->FocusLost();
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace kelvaris::qt
