/*
 * Checks every tool picture in its three variants. At scale 1 the normal picture has the declared
 * size and draws on more than a tenth of its pixels. At scale 2 it is redrawn at double size. The
 * hot variant differs from the normal one, and the disabled one has no clearly coloured pixel.
 * Indexes just outside the range give a null image.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "qt/tool_images.h"

namespace kelvaris::qt {
namespace {

// Share of the picture's pixels that are drawn at all.
double Coverage(const QImage& image) {
  int drawn = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) drawn += qAlpha(image.pixel(x, y)) > 0;
  // Any pixel with nonzero alpha counts as drawn, however faint.
  return double(drawn) / (image.width() * image.height());
}

bool HasColour(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // Saturation is on Qt's 0 to 255 scale, so only clearly coloured pixels count; transparent
      // pixels are skipped whatever their colour.
      if (c.alpha() > 0 && c.hsvSaturation() > 40) return true;
    }
  return false;
}

TEST(ToolImages, EveryPictureDrawsInItsThreeVariantsAtAnyScale) {
  // Each picture gets a cell twice its size plus 4 pixels, a 2-pixel margin on every side: one
  // column per picture, one row per variant.
  QImage sheet(kToolImageCount * (kToolImageWidth * 2 + 4), 3 * (kToolImageHeight * 2 + 4), QImage::Format_ARGB32);
  sheet.fill(QColor(240, 240, 240));
  QPainter painter(&sheet);
  for (int i = 0; i < kToolImageCount; ++i) {
    const QImage normal = ToolImage(i, ToolVariant::Normal, 1);
    ASSERT_EQ(normal.size(), QSize(kToolImageWidth, kToolImageHeight)) << "picture " << i;
    EXPECT_GT(Coverage(normal), 0.1) << "picture " << i << " is nearly empty";
    // At twice the density the picture is drawn again, not enlarged.
    const QImage sharp = ToolImage(i, ToolVariant::Normal, 2);
    EXPECT_EQ(sharp.size(), QSize(kToolImageWidth * 2, kToolImageHeight * 2));
    EXPECT_EQ(sharp.devicePixelRatio(), 2);
    const QImage hot = ToolImage(i, ToolVariant::Hot, 2);
    const QImage disabled = ToolImage(i, ToolVariant::Disabled, 2);
    EXPECT_NE(hot, sharp) << "picture " << i << " has no hot variant";
    EXPECT_FALSE(HasColour(disabled)) << "disabled picture " << i << " keeps its colours";
    int row = 0;
    for (const QImage* image : {&sharp, &hot, &disabled}) {
      QImage shown = *image;
      // With ratio 1 the scale-2 image is painted at its full pixel size rather than halved to its
      // logical size.
      shown.setDevicePixelRatio(1);
      painter.drawImage(i * (kToolImageWidth * 2 + 4) + 2, row++ * (kToolImageHeight * 2 + 4) + 2, shown);
    }
    EXPECT_FALSE(ToolIcon(i).isNull());
  }
  EXPECT_TRUE(ToolImage(kToolImageCount, ToolVariant::Normal, 1).isNull());
  EXPECT_TRUE(ToolImage(-1, ToolVariant::Normal, 1).isNull());
  if (const char* folder = std::getenv("KELVARIS_SCREENSHOTS")) sheet.save(QString(folder) + "/tool_images.png");
}

}  // namespace
}  // namespace kelvaris::qt
