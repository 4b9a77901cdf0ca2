#include "qt/tool_images.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <cmath>

// The pictures live in a resource of this static library: naming it here
// keeps it in the program.
static void InitToolIconResource() { Q_INIT_RESOURCE(tool_icons); }

namespace kelvaris::qt {

namespace {

QString ToolImagePath(int index) { return QStringLiteral(":/icons/tool%1.svg").arg(index, 2, 10, QLatin1Char('0')); }

// Rewrites every pixel that is not fully transparent (premultiplied ARGB).
template <class Change>
void ChangePixels(QImage& image, Change change) {
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(line[x]) != 0) line[x] = change(line[x]);
  }
}

// Hot pictures are a little brighter than the normal ones.
void Brighten(QImage& image) {
  ChangePixels(image, [](QRgb p) {
    const int a = qAlpha(p);
    // Premultiplied: move each channel a fifth of the way to the alpha.
    auto lift = [a](int c) { return c + (a - c) / 5; };
    return qRgba(lift(qRed(p)), lift(qGreen(p)), lift(qBlue(p)), a);
  });
}

// Disabled pictures are grey and faint.
void Grey(QImage& image) {
  ChangePixels(image, [](QRgb p) {
    const int a = qAlpha(p);
    const int grey = (qRed(p) * 11 + qGreen(p) * 16 + qBlue(p) * 5) / 32;
    const int fa = a * 45 / 100;
    const int g = grey * fa / a;
    return qRgba(g, g, g, fa);
  });
}

}  // namespace

QImage ToolImage(int index, ToolVariant variant, qreal scale) {
  if (index < 0 || index >= kToolImageCount || scale <= 0) return {};
  static const bool resourceReady = (InitToolIconResource(), true);
  (void)resourceReady;
  QSvgRenderer renderer(ToolImagePath(index));
  if (!renderer.isValid()) return {};
  const QSize size(static_cast<int>(std::ceil(kToolImageWidth * scale)),
                   static_cast<int>(std::ceil(kToolImageHeight * scale)));
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
  }
  if (variant == ToolVariant::Hot) Brighten(image);
  if (variant == ToolVariant::Disabled) Grey(image);
  image.setDevicePixelRatio(scale);
  return image;
}

QIcon ToolIcon(int index) {
  if (index < 0 || index >= kToolImageCount) return {};
  QList<qreal> scales{1.0, 2.0};
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const qreal ratio = screen->devicePixelRatio();
    if (!scales.contains(ratio)) scales.append(ratio);
  }
  QIcon icon;
  const std::pair<ToolVariant, QIcon::Mode> variants[] = {
      {ToolVariant::Normal, QIcon::Normal}, {ToolVariant::Hot, QIcon::Active}, {ToolVariant::Disabled, QIcon::Disabled}};
  for (const auto& [variant, mode] : variants)
    for (qreal scale : scales) icon.addPixmap(QPixmap::fromImage(ToolImage(index, variant, scale)), mode);
  return icon;
}

}  // namespace kelvaris::qt
