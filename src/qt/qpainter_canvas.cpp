/*
 * Implements the program's Canvas on top of QPainter, and a bitmap type that draws into a QImage.
 * A canvas either borrows an active painter or opens its own on a device lazily in Ready, which
 * every drawing call goes through; Finish closes that own painter so the device can be read, and
 * the next call reopens it with the clip put back. Pen and font are kept both as the program's
 * values and as ready Qt objects, converted once on each set. Shape calls honour the pen's NotXor
 * mode where the paint engine has raster operations, while text and pictures are always drawn
 * over. QtBitmap owns a white QImage with a canvas on it.
 */
#include "qt/qpainter_canvas.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygon>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <utility>

#include "qt/qt_text.h"

namespace kelvaris::qt {

namespace {

// A rectangle with its corners in order, as the drawing calls take it.
Rect Normalised(const Rect& r) {
  // Swapping turns e.g. left 10, right 2 into 2..10, so the widths checked by callers are never
  // negative.
  Rect n = r;
  if (n.left > n.right) std::swap(n.left, n.right);
  if (n.top > n.bottom) std::swap(n.top, n.bottom);
  return n;
}

// Pixels [left, right) x [top, bottom).
QRect HalfOpen(int left, int top, int right, int bottom) {
  // For (2, 3, 10, 8) this gives a QRect at (2, 3) of size 8 by 5, so the right column and bottom
  // row are excluded.
  return QRect(left, top, right - left, bottom - top);
}

QPen ToQPen(const Pen& pen) {
  if (pen.style == PenStyle::Clear) return QPen(Qt::NoPen);
  // A width of 0 or below is drawn as 1.
  const int width = std::max(1, pen.width);
  QPen q(ToQColor(pen.colour));
  q.setWidth(width);
  if (width == 1) {
    // A one-pixel line with flat ends stops short of its end point.
    q.setCapStyle(Qt::FlatCap);
    q.setJoinStyle(Qt::MiterJoin);
  } else {
    // Wider pens get round ends and joins.
    q.setCapStyle(Qt::RoundCap);
    q.setJoinStyle(Qt::RoundJoin);
  }
  // Only thin pens are dotted; a wider dotted pen draws solid.
  q.setStyle(pen.style == PenStyle::Dot && width == 1 ? Qt::DotLine : Qt::SolidLine);
  return q;
}

const QImage& Resource(const std::string& name) {
  // Each name is loaded once and kept for the program's life, including images that failed to
  // load; those stay null and DrawResource skips them.
  static std::map<std::string, QImage> cache;
  auto it = cache.find(name);
  if (it == cache.end())
    it = cache.emplace(name, QImage(QStringLiteral(":/") + ToQString(name) + QStringLiteral(".png"))).first;
  return it->second;
}

}  // namespace

QColor ToQColor(Colour colour) { return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour)); }

QFont ToQFont(const Font& font) {
  QFont q(ToQString(font.name));
  // A nonzero height sets pixels by its absolute value, so -12 and 12 both give 12-pixel text;
  // otherwise the point size is used, at least 1.
  if (font.height != 0)
    q.setPixelSize(std::abs(font.height));
  else
    q.setPointSize(std::max(1, std::abs(font.size)));
  q.setBold((font.style & fsBold) != 0);
  q.setItalic((font.style & fsItalic) != 0);
  q.setUnderline((font.style & fsUnderline) != 0);
  return q;
}

// --- QPainterCanvas ---

QPainterCanvas::QPainterCanvas(QPainter& painter) : painter_(&painter), device_(painter.device()) {
  // The Qt pen and font are built from the default values, so drawing works before any SetPen or
  // SetFont.
  qpen_ = ToQPen(pen_);
  qfont_ = ToQFont(font_);
}

QPainterCanvas::QPainterCanvas(QPaintDevice& device) : device_(&device) {
  qpen_ = ToQPen(pen_);
  qfont_ = ToQFont(font_);
}

// own_ is null for a borrowed painter, so that painter is never ended here.
QPainterCanvas::~QPainterCanvas() { Finish(); }

void QPainterCanvas::Finish() {
  if (!own_) return;
  if (own_->isActive()) own_->end();
  own_.reset();
  // Clearing painter_ makes the next Ready open a fresh painter.
  painter_ = nullptr;
}

QPainter* QPainterCanvas::Ready() {
  if (!painter_) {
    // A zero-sized device, such as an empty image, cannot be painted; every drawing call then does
    // nothing.
    if (device_->width() <= 0 || device_->height() <= 0) return nullptr;
    own_ = std::make_unique<QPainter>();
    if (!own_->begin(device_)) {
      own_.reset();
      return nullptr;
    }
    painter_ = own_.get();
    // A fresh painter has no clip, so the stored one is put back.
    ApplyClip(*painter_);
  }
  // A borrowed painter that is no longer active also yields null.
  return painter_->isActive() ? painter_ : nullptr;
}

void QPainterCanvas::UseShapeMode(QPainter& painter, bool shape) {
  // Antialiasing stays off so one-pixel lines and edges land on whole pixels.
  painter.setRenderHint(QPainter::Antialiasing, false);
  auto mode = QPainter::CompositionMode_SourceOver;
  // NotXor applies only to shapes and only on engines with raster operations; elsewhere the pen
  // draws over normally.
  if (shape && pen_.mode == PenMode::NotXor &&
      painter.paintEngine()->hasFeature(QPaintEngine::RasterOpModes))
    mode = QPainter::RasterOp_NotSourceXorDestination;
  painter.setCompositionMode(mode);
}

void QPainterCanvas::ApplyClip(QPainter& painter) {
  if (clip_)
    painter.setClipRect(*clip_);
  else
    painter.setClipping(false);
}

void QPainterCanvas::SetPen(const Pen& pen) {
  pen_ = pen;
  qpen_ = ToQPen(pen);
}

void QPainterCanvas::SetFont(const Font& font) {
  font_ = font;
  qfont_ = ToQFont(font);
}

// Strokes with the pen; the gaps of a dotted line show the solid brush's
// colour, as text backgrounds do.
template <typename Draw>
static void Stroke(QPainter& p, const QPen& pen, const Pen& model, const Brush& brush, Draw draw) {
  // The under-stroke is drawn only for a copying pen, so a NotXor dotted line is not inverted
  // twice.
  if (pen.style() == Qt::DotLine && brush.style == BrushStyle::Solid && model.mode == PenMode::Copy) {
    QPen under = pen;
    under.setStyle(Qt::SolidLine);
    under.setColor(ToQColor(brush.colour));
    p.setPen(under);
    // First pass: a solid line in the brush colour, which the dotted pen then goes over.
    draw();
  }
  p.setPen(pen);
  draw();
}

void QPainterCanvas::LineTo(int x, int y) {
  const QPoint from = position_;
  position_ = QPoint(x, y);
  QPainter* p = Ready();
  // The position moves even when nothing is drawn; a zero-length line draws nothing, in keeping
  // with a line leaving out its last pixel.
  if (!p || pen_.style == PenStyle::Clear || from == position_) return;
  UseShapeMode(*p, true);
  p->setBrush(Qt::NoBrush);
  Stroke(*p, qpen_, pen_, brush_, [&] { p->drawLine(from, position_); });
}

void QPainterCanvas::Rectangle(const Rect& rect) {
  const Rect r = Normalised(rect);
  QPainter* p = Ready();
  // A rectangle empty after normalising, e.g. left equal to right, draws nothing.
  if (!p || r.Width() <= 0 || r.Height() <= 0) return;
  UseShapeMode(*p, true);
  const bool outline = pen_.style != PenStyle::Clear;
  if (brush_.style == BrushStyle::Solid) {
    // Inside the outline; without an outline the filled area is one pixel
    // narrower and lower than the rectangle, as the outline would have been.
    QRect inside = outline ? HalfOpen(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1)
                           : HalfOpen(r.left, r.top, r.right - 1, r.bottom - 1);
    // For 0..10 by 0..10 with an outline the fill covers 1..8 each way, inside the outline at 0
    // and 9; without one it covers 0..8.
    if (!inside.isEmpty()) p->fillRect(inside, ToQColor(brush_.colour));
  }
  if (outline) {
    p->setBrush(Qt::NoBrush);
    // One less each way because drawRect of a QRect spans width+1 pixels with a one-pixel pen, so
    // the outline lands on left..right-1.
    const QRect path(r.left, r.top, r.Width() - 1, r.Height() - 1);
    Stroke(*p, qpen_, pen_, brush_, [&] { p->drawRect(path); });
  }
}

void QPainterCanvas::FillRect(const Rect& rect) {
  const Rect r = Normalised(rect);
  QPainter* p = Ready();
  if (!p || brush_.style != BrushStyle::Solid || r.Width() <= 0 || r.Height() <= 0) return;
  UseShapeMode(*p, false);
  // Unlike Rectangle, the whole half-open area is filled, up to right-1 and bottom-1.
  p->fillRect(HalfOpen(r.left, r.top, r.right, r.bottom), ToQColor(brush_.colour));
}

void QPainterCanvas::Ellipse(const Rect& rect) {
  const Rect r = Normalised(rect);
  QPainter* p = Ready();
  if (!p || r.Width() <= 0 || r.Height() <= 0) return;
  UseShapeMode(*p, true);
  p->setBrush(brush_.style == BrushStyle::Solid ? QBrush(ToQColor(brush_.colour)) : QBrush(Qt::NoBrush));
  p->setPen(qpen_);
  // The same one-less box as Rectangle's outline, so the ellipse touches left..right-1 and
  // top..bottom-1.
  p->drawEllipse(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
}

void QPainterCanvas::Polygon(const std::vector<Point>& points) {
  QPainter* p = Ready();
  // Fewer than two points draws nothing; odd-even fill leaves the overlapping parts of a
  // self-crossing polygon unfilled.
  if (!p || points.size() < 2) return;
  QPolygon polygon;
  polygon.reserve(static_cast<qsizetype>(points.size()));
  for (const Point& pt : points) polygon << QPoint(pt.x, pt.y);
  UseShapeMode(*p, true);
  p->setBrush(brush_.style == BrushStyle::Solid ? QBrush(ToQColor(brush_.colour)) : QBrush(Qt::NoBrush));
  p->setPen(qpen_);
  p->drawPolygon(polygon, Qt::OddEvenFill);
}

void QPainterCanvas::TextOut(int x, int y, const std::string& text) {
  QPainter* p = Ready();
  if (!p || text.empty()) return;
  const QString s = ToQString(text);
  // Metrics for this device, so widths match what is drawn on it.
  const QFontMetrics metrics(qfont_, device_);
  UseShapeMode(*p, false);
  const QTransform before = p->transform();
  // The text turns about its top-left corner, counter-clockwise.
  p->translate(x, y);
  // The angle is in tenths of a degree: 900 turns the text 90 degrees, counter-clockwise because
  // the rotation is negated.
  if (font_.angle != 0) p->rotate(-font_.angle / 10.0);
  if (brush_.style == BrushStyle::Solid)
    p->fillRect(QRect(0, 0, metrics.horizontalAdvance(s), metrics.height()), ToQColor(brush_.colour));
  p->setFont(qfont_);
  p->setPen(ToQColor(font_.colour));
  // The baseline sits one ascent below y, so y is the top of the text.
  p->drawText(0, metrics.ascent(), s);
  // Restored so later calls are not moved or turned.
  p->setTransform(before);
}

int QPainterCanvas::TextWidth(const std::string& text) {
  return QFontMetrics(qfont_, device_).horizontalAdvance(ToQString(text));
}

// Every text gets the font's line height, whatever its content.
int QPainterCanvas::TextHeight(const std::string& text) { return QFontMetrics(qfont_, device_).height(); }

void QPainterCanvas::SetClip(const Rect& rect) {
  const Rect r = Normalised(rect);
  // Stored half-open, so the clip excludes the right column and bottom row.
  clip_ = HalfOpen(r.left, r.top, r.right, r.bottom);
  // With no painter open yet, Ready applies the stored clip when it opens one.
  if (painter_ && painter_->isActive()) ApplyClip(*painter_);
}

void QPainterCanvas::RemoveClip() {
  clip_.reset();
  if (painter_ && painter_->isActive()) ApplyClip(*painter_);
}

std::unique_ptr<Bitmap> QPainterCanvas::CreateBitmap(int width, int height) {
  // A picture for this surface has its pixel density.
  return std::make_unique<QtBitmap>(width, height, device_->devicePixelRatioF());
}

void QPainterCanvas::DrawBitmap(int x, int y, const Bitmap& bitmap) {
  // A bitmap of another kind gives a null image and draws nothing.
  const QImage image = ToQImage(bitmap);
  QPainter* p = Ready();
  if (!p || image.isNull()) return;
  UseShapeMode(*p, false);
  p->drawImage(QPoint(x, y), image);
}

void QPainterCanvas::DrawResource(int x, int y, const std::string& name) {
  const QImage& image = Resource(name);
  QPainter* p = Ready();
  if (!p || image.isNull()) return;
  UseShapeMode(*p, false);
  p->drawImage(QPoint(x, y), image);
}

namespace {

// The size drawing calls address. Widgets give theirs in logical pixels
// already; an image of a high pixel density counts its device pixels.
QSize LogicalSize(const QPaintDevice& device) {
  if (device.devType() == QInternal::Image)
    return static_cast<const QImage&>(device).deviceIndependentSize().toSize();
  return QSize(device.width(), device.height());
}

}  // namespace

int QPainterCanvas::Width() const { return LogicalSize(*device_).width(); }
int QPainterCanvas::Height() const { return LogicalSize(*device_).height(); }
// The vertical logical dpi stands for both axes.
int QPainterCanvas::DotsPerInch() const { return device_->logicalDpiY(); }

// --- QtBitmap ---

QtBitmap::QtBitmap(int width, int height, qreal pixelRatio)
    : width_(std::max(0, width)), height_(std::max(0, height)) {
  // A ratio that is not a sensible number draws one pixel per pixel.
  const qreal ratio = pixelRatio >= 1 && pixelRatio <= 8 ? pixelRatio : 1;
  // ceil rounds partial pixels up: width 7 at ratio 1.5 gives 11 pixels.
  image_ = QImage(static_cast<int>(std::ceil(width_ * ratio)), static_cast<int>(std::ceil(height_ * ratio)),
                  QImage::Format_RGB32);
  image_.setDevicePixelRatio(ratio);
  // Screen resolution, so that point sizes come out as on the screen.
  constexpr int kDotsPerMetreAt96Dpi = 3780;
  image_.setDotsPerMeterX(kDotsPerMetreAt96Dpi);
  image_.setDotsPerMeterY(kDotsPerMetreAt96Dpi);
  image_.fill(Qt::white);
  // The canvas is made last, on the finished white image; it opens its painter only on the first
  // drawing call.
  canvas_ = std::make_unique<QPainterCanvas>(image_);
}

// Ended before image_ is destroyed, since the canvas may still have a painter open on it.
QtBitmap::~QtBitmap() { canvas_.reset(); }

const QImage& QtBitmap::Image() const {
  // Ends any open painter so the returned image holds everything drawn; the next drawing on
  // Surface reopens it.
  canvas_->Finish();
  return image_;
}

QImage ToQImage(const Bitmap& bitmap) {
  // Only a QtBitmap has a QImage to give.
  if (auto* q = dynamic_cast<const QtBitmap*>(&bitmap)) return q->Image();
  return QImage();
}

}  // namespace kelvaris::qt
