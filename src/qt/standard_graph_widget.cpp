/*
 * Shows the main form's standard graph in a Qt widget. The form's graph control is observed so
 * that any change repaints the widget, and each paint draws through a QPainterCanvas by calling
 * the form. Resizes are written back to the control, and mouse moves and left double-clicks are
 * handed to the form.
 */
#include "qt/standard_graph_widget.h"

#include <QMouseEvent>
#include <QPainter>

#include "qt/qpainter_canvas.h"
#include "qt/qt_text.h"

namespace kelvaris::qt {

StandardGraphWidget::StandardGraphWidget(TMainForm& form, QWidget* parent) : QWidget(parent), form_(form) {
  setObjectName("StandardGraph");
  // Mouse tracking gives move events without a button held, so the hint follows the pointer.
  setMouseTracking(true);
  setMinimumSize(200, 200);
  observer_ = form_.StandardGraph.Observe([this](Control&) { update(); });
}

// Removes the observer whose lambda captures this widget.
StandardGraphWidget::~StandardGraphWidget() { form_.StandardGraph.Unobserve(observer_); }

void StandardGraphWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QPainterCanvas canvas(painter);
  form_.PaintStandardGraph(canvas);
}

void StandardGraphWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The form learns the new size before the next paint.
  form_.StandardGraph.SetSize(width(), height());
}

void StandardGraphWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  form_.StandardGraphMouseMove(p.x(), p.y());
  // The tooltip is read after the move handler has had the chance to update the hint.
  setToolTip(ToQString(form_.StandardGraphHint));
}

void StandardGraphWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) form_.StandardGraphDblClick();
}

}  // namespace kelvaris::qt
