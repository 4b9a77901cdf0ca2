#include "qt/grid_frozen_headers.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <functional>
#include <vector>

#include "qt/grid_widget.h"

namespace kelvaris::qt {

namespace {

enum class Band { Row, Column, Corner };

class HeaderBand : public QWidget {
 public:
  HeaderBand(Band band, QScrollArea* area, GridWidget* grid)
      : QWidget(area->viewport()), band_(band), area_(area), grid_(grid) {
    setObjectName(band == Band::Row ? "FrozenHeaderRow" : band == Band::Column ? "FrozenHeaderColumn" : "FrozenHeaderCorner");
    setMouseTracking(true);
    hide();
  }

  // Places the band from the grid's fixed cells and the scroll position.
  void Follow() {
    TKelvarisGrid* g = grid_ ? grid_->Grid() : nullptr;
    if (!g || !grid_->isVisible()) return hide();
    const int h = g->FixedRows() > 0 ? g->CellRect(0, g->FixedRows() - 1).bottom + 1 : 0;
    const int w = g->FixedCols() > 0 ? g->CellRect(g->FixedCols() - 1, 0).right + 1 : 0;
    const int dx = area_->horizontalScrollBar()->value();
    const int dy = area_->verticalScrollBar()->value();
    const QRect view = area_->viewport()->rect();
    // A band is needed only once its cells have scrolled out of view.
    QRect source;
    if (band_ == Band::Row && dy > 0 && h > 0) source = QRect(dx, 0, view.width(), h);
    if (band_ == Band::Column && dx > 0 && w > 0) source = QRect(0, dy, w, view.height());
    if (band_ == Band::Corner && dx > 0 && dy > 0 && h > 0 && w > 0) source = QRect(0, 0, w, h);
    source &= grid_->rect();
    if (source.isEmpty()) return hide();
    source_ = source;
    setGeometry(QRect(QPoint(0, 0), source.size()));
    show();
    update();
  }

  bool Rendering() const { return rendering_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!grid_) return;
    QPainter painter(this);
    rendering_ = true;
    grid_->render(&painter, QPoint(0, 0), QRegion(source_), QWidget::DrawChildren);
    rendering_ = false;
  }
  void mousePressEvent(QMouseEvent* e) override { Pass(e); }
  void mouseReleaseEvent(QMouseEvent* e) override { Pass(e); }
  void mouseMoveEvent(QMouseEvent* e) override { Pass(e); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { Pass(e); }

 private:
  void Pass(QMouseEvent* e) {
    if (!grid_) return;
    const QPointF at = e->position() + QPointF(source_.topLeft());
    QMouseEvent moved(e->type(), at, grid_->mapToGlobal(at), e->button(), e->buttons(), e->modifiers());
    QApplication::sendEvent(grid_, &moved);
    if (afterMouse) afterMouse();
  }

 public:
  // The keeper lays every band out again after a click (the grid may have
  // scrolled or changed its rows).
  std::function<void()> afterMouse;

 private:

  Band band_;
  QScrollArea* area_;
  QPointer<GridWidget> grid_;
  QRect source_;
  bool rendering_ = false;
};

// Moves the bands when the area scrolls or resizes and repaints them when
// the grid repaints.
class BandKeeper : public QObject {
 public:
  BandKeeper(QScrollArea* area, GridWidget* grid) : QObject(area), grid_(grid) {
    for (Band b : {Band::Row, Band::Column, Band::Corner}) {
      bands_.push_back(new HeaderBand(b, area, grid));
      bands_.back()->afterMouse = [this] { FollowAll(); };
    }
    auto follow = [this] { FollowAll(); };
    connect(area->horizontalScrollBar(), &QScrollBar::valueChanged, this, follow);
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, follow);
    area->viewport()->installEventFilter(this);
    grid->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type t = event->type();
    if (watched == grid_ && t == QEvent::Paint) {
      // The bands' own drawing paints the grid too; that must not loop.
      for (HeaderBand* band : bands_)
        if (band->Rendering()) return false;
      for (HeaderBand* band : bands_)
        if (band->isVisible()) band->update();
    }
    if (t == QEvent::Resize || t == QEvent::Show || t == QEvent::Hide) FollowAll();
    return false;
  }

 private:
  // The corner lies over both bands.
  void FollowAll() {
    for (HeaderBand* band : bands_) {
      band->Follow();
      band->raise();
    }
  }
  QPointer<GridWidget> grid_;
  std::vector<HeaderBand*> bands_;
};

}  // namespace

void FreezeGridHeaders(QScrollArea* area, GridWidget* grid) {
  if (!area || !grid) return;
  new BandKeeper(area, grid);
}

}  // namespace kelvaris::qt
