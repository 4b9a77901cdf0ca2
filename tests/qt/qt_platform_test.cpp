// The Qt drawing surface, bitmaps, clipboard, timers, cursors, printing to
// PDF, help and the small facts the window system reports.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>

#include "app/application.h"
#include "app/main_form.h"
#include "graph/plot.h"
#include "graph/sensorgram_set.h"
#include "qt/help_window.h"
#include "qt/qpainter_canvas.h"
#include "qt/qt_text.h"
#include "qt/qt_window_system.h"
#include "qt_test_support.h"

namespace kelvaris::qt {
namespace {

using test::PixelAt;

// Short names for the colours the pixel checks compare against.
constexpr Colour kRed = colours::Red;
constexpr Colour kWhite = colours::White;
constexpr Colour kBlack = colours::Black;

// 3780 dots per metre is about 96 dots per inch (3780 × 0.0254 = 96.01), which canvases on these
// images report as 96.
QImage WhiteImage(int w, int h) {
  // RGB32 has no alpha, so pixel compares see plain colours.
  QImage image(w, h, QImage::Format_RGB32);
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  image.fill(Qt::white);
  return image;
}

// One expected pixel with the reason printed when it differs.
struct PixelCase {
  int x, y;
  Colour expected;
  const char* reason;
};

// Each failed case reports its reason and its coordinates, so one call can check many pixels.
void ExpectPixels(const QImage& image, const std::vector<PixelCase>& cases) {
  for (const PixelCase& c : cases)
    EXPECT_EQ(PixelAt(image, c.x, c.y), c.expected) << c.reason << " at (" << c.x << "," << c.y << ")";
}

// Bounding box of pixels that are not white; empty when there are none.
QRect InkBox(const QImage& image) {
  // A default QRect is null; joining it with a 1×1 rectangle yields that rectangle, so the box
  // grows from the first ink pixel and stays equal to QRect() when nothing is drawn.
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (PixelAt(image, x, y) != kWhite) box |= QRect(x, y, 1, 1);
  return box;
}

TEST(QPainterCanvasShapes, RectangleAndFillRectCoverGdiExtents) {
  QImage image = WhiteImage(16, 12);
  {
    QPainterCanvas canvas(image);
    canvas.SetPen(Pen{kBlack});
    canvas.SetBrush(Brush{kRed});
    canvas.Rectangle({2, 2, 8, 6});
  }
  // For {2, 2, 8, 6} the outline covers columns 2 to 7 and rows 2 to 5; the brush fills columns 3
  // to 6 and rows 3 to 4.
  ExpectPixels(image, {
                          {2, 2, kBlack, "outline starts at left, top"},
                          {7, 5, kBlack, "outline ends at right-1, bottom-1"},
                          {7, 3, kBlack, "right edge"},
                          {3, 3, kRed, "inside has the brush colour"},
                          {6, 4, kRed, "inside, last pixel"},
                          {8, 2, kWhite, "right itself stays outside"},
                          {2, 6, kWhite, "bottom itself stays outside"},
                      });

  QImage fill = WhiteImage(16, 12);
  {
    QPainterCanvas canvas(fill);
    canvas.SetPen(Pen{kBlack});
    canvas.SetBrush(Brush{kRed});
    canvas.FillRect({2, 2, 8, 6});
    // A clear brush makes FillRect paint nothing, so the ink box comes from the first fill alone.
    canvas.SetBrush(Brush{kBlack, BrushStyle::Clear});
    canvas.FillRect({10, 2, 14, 6});
  }
  EXPECT_EQ(InkBox(fill), QRect(QPoint(2, 2), QPoint(7, 5))) << "FillRect: brush only, [left,right) x [top,bottom)";
  EXPECT_EQ(PixelAt(fill, 2, 2), kRed) << "no outline";
}

TEST(QPainterCanvasShapes, RectangleWithoutPenIsOnePixelSmaller) {
  QImage image = WhiteImage(12, 12);
  {
    QPainterCanvas canvas(image);
    canvas.SetPen(Pen{kBlack, 1, PenStyle::Clear});
    canvas.SetBrush(Brush{kRed});
    canvas.Rectangle({2, 2, 8, 6});
  }
  // Without a pen the fill reaches right-2 and bottom-2: {2, 2, 8, 6} covers columns 2 to 6 and
  // rows 2 to 4.
  EXPECT_EQ(InkBox(image), QRect(QPoint(2, 2), QPoint(6, 4)));
}

TEST(QPainterCanvasShapes, LineLeavesOutItsEndPoint) {
  QImage image = WhiteImage(20, 12);
  {
    QPainterCanvas canvas(image);
    canvas.MoveTo(2, 3);
    canvas.LineTo(10, 3);
    // The first line leaves out (10, 3), and the second line starts there, so the corner is still
    // drawn.
    canvas.LineTo(10, 8);
  }
  ExpectPixels(image, {
                          {2, 3, kBlack, "start point drawn"},
                          {9, 3, kBlack, "last pixel before the end"},
                          {10, 3, kBlack, "start of the second line"},
                          {10, 7, kBlack, "second line, before its end"},
                          {10, 8, kWhite, "end point of the polyline left out"},
                          {11, 3, kWhite, "nothing past the end"},
                      });
}

TEST(QPainterCanvasShapes, NotXorDrawnTwiceRestoresTheImage) {
  QImage image = WhiteImage(20, 20);
  {
    QPainterCanvas canvas(image);
    canvas.SetBrush(Brush{kRed});
    // The left half turns red, so the band below crosses red and white.
    canvas.FillRect({0, 0, 10, 20});
    // A copy, taken before any not-xor drawing, to compare against.
    const QImage before = image.copy();
    canvas.SetPen(Pen{kBlack, 1, PenStyle::Solid, PenMode::NotXor});
    // A clear brush makes the rectangle an outline only.
    canvas.SetBrush(Brush{kWhite, BrushStyle::Clear});
    auto band = [&] {
      canvas.MoveTo(2, 5);
      canvas.LineTo(18, 5);
      canvas.Rectangle({4, 8, 16, 16});
    };
    band();
    // Drawing is written into the image at Finish, so the checks read it while the canvas is still
    // open.
    canvas.Finish();
    EXPECT_NE(image, before) << "the first pass shows";
    EXPECT_EQ(PixelAt(image, 15, 5), kBlack) << "not-xor of black on white is black";
    // Not-xor gives NOT(pen XOR screen); black (0, 0, 0) on red (255, 0, 0) gives NOT(255, 0, 0) =
    // (0, 255, 255).
    EXPECT_EQ(PixelAt(image, 5, 5), Rgb(0, 255, 255)) << "not-xor of black on red";
    // A second pass with the same pen undoes the first pixel for pixel.
    band();
    canvas.Finish();
    EXPECT_EQ(image, before) << "the second pass erases the first";
  }
}

TEST(QPainterCanvasShapes, DottedPenLeavesGapsInTheBrushColour) {
  struct Case {
    Brush brush;
    Colour gap;
    const char* reason;
  };
  // A solid brush paints the dot gaps in its colour; a clear one leaves what was there.
  for (const Case& c : {Case{Brush{kRed}, kRed, "solid brush fills the gaps"},
                        Case{Brush{kRed, BrushStyle::Clear}, kWhite, "clear brush leaves the background"}}) {
    QImage image = WhiteImage(40, 5);
    {
      QPainterCanvas canvas(image);
      canvas.SetPen(Pen{kBlack, 1, PenStyle::Dot});
      canvas.SetBrush(c.brush);
      canvas.MoveTo(0, 2);
      // The end point at x = 40 is left out, and it lies off the 40-pixel image anyway.
      canvas.LineTo(40, 2);
    }
    int ink = 0, gaps = 0;
    for (int x = 0; x < 40; ++x) {
      const Colour p = PixelAt(image, x, 2);
      ink += p == kBlack;
      gaps += p == c.gap;
    }
    EXPECT_GT(ink, 5) << c.reason;
    EXPECT_GT(gaps, 5) << c.reason;
    // Every pixel from 0 to 39 on the line is either dot or gap.
    EXPECT_EQ(ink + gaps, 40) << c.reason;
    EXPECT_EQ(PixelAt(image, 5, 1), kWhite) << "nothing off the line";
  }
}

TEST(QPainterCanvasShapes, ClipLimitsDrawingUntilRemoved) {
  QImage image = WhiteImage(20, 20);
  {
    QPainterCanvas canvas(image);
    canvas.SetBrush(Brush{kRed});
    // The clip {5, 5, 10, 10} lets through pixels 5 to 9 in each direction.
    canvas.SetClip({5, 5, 10, 10});
    canvas.FillRect({0, 0, 20, 20});
    canvas.Finish();
    EXPECT_EQ(InkBox(image), QRect(QPoint(5, 5), QPoint(9, 9)));
    // With the clip gone, the corner at (0, 0) can be painted.
    canvas.RemoveClip();
    canvas.SetBrush(Brush{kBlack});
    canvas.FillRect({0, 0, 2, 2});
  }
  EXPECT_EQ(PixelAt(image, 0, 0), kBlack);
}

TEST(QPainterCanvasShapes, EllipseAndPolygonStayInsideTheirBounds) {
  QImage image = WhiteImage(30, 30);
  {
    QPainterCanvas canvas(image);
    canvas.SetBrush(Brush{kRed});
    canvas.Ellipse({2, 2, 12, 12});
  }
  // The ellipse in {2, 2, 12, 12} stays within 2 to 11, the same half-open rule as rectangles.
  EXPECT_EQ(InkBox(image), QRect(QPoint(2, 2), QPoint(11, 11)));
  EXPECT_EQ(PixelAt(image, 7, 7), kRed);

  QImage poly = WhiteImage(30, 30);
  {
    QPainterCanvas canvas(poly);
    canvas.SetBrush(Brush{kRed});
    canvas.Polygon({{5, 5}, {25, 5}, {15, 25}});
  }
  EXPECT_EQ(PixelAt(poly, 15, 10), kRed) << "filled";
  EXPECT_EQ(PixelAt(poly, 15, 5), kBlack) << "closed: the edge back to the start is drawn";
  // QRect(5, 5, 21, 21) covers 5 to 25, the polygon's outer points.
  EXPECT_TRUE(QRect(5, 5, 21, 21).contains(InkBox(poly)));
}

TEST(QPainterCanvasText, TextOutPlacesTheTopLeftCorner) {
  QImage image = WhiteImage(120, 60);
  int w = 0, h = 0;
  {
    QPainterCanvas canvas(image);
    // A clear brush draws only the glyphs, with no box behind them.
    canvas.SetBrush(Brush{kWhite, BrushStyle::Clear});
    canvas.SetFont(Font{"Arial", 12});
    w = canvas.TextWidth("Hg");
    h = canvas.TextHeight("Hg");
    canvas.TextOut(10, 20, "Hg");
  }
  const QRect ink = InkBox(image);
  ASSERT_FALSE(ink.isEmpty());
  // TextOut's y is the top of the text, not its baseline.
  EXPECT_GE(ink.top(), 20) << "the text hangs below y";
  EXPECT_LE(ink.bottom(), 20 + h);
  EXPECT_GE(ink.left(), 10);
  EXPECT_LE(ink.right(), 10 + w);
  EXPECT_GT(ink.height(), h / 2) << "capital and descender span most of the height";
}

TEST(QPainterCanvasText, SolidBrushPaintsBehindTheText) {
  QImage image = WhiteImage(120, 60);
  int w = 0, h = 0;
  {
    QPainterCanvas canvas(image);
    canvas.SetBrush(Brush{kRed});
    canvas.SetFont(Font{"Arial", 10, 0, colours::Blue});
    w = canvas.TextWidth("Ab");
    h = canvas.TextHeight("Ab");
    canvas.TextOut(10, 20, "Ab");
  }
  // With a solid brush the box behind the text is exactly TextWidth by TextHeight from the given
  // corner.
  EXPECT_EQ(InkBox(image), QRect(10, 20, w, h));
  EXPECT_EQ(PixelAt(image, 10, 20), kRed);
  EXPECT_EQ(PixelAt(image, 10 + w - 1, 20 + h - 1), kRed);
}

TEST(QPainterCanvasText, AngleTurnsTextCounterClockwiseAboutItsCorner) {
  QImage image = WhiteImage(120, 120);
  int w = 0, h = 0;
  {
    QPainterCanvas canvas(image);
    canvas.SetBrush(Brush{kWhite, BrushStyle::Clear});
    Font font{"Arial", 12};
    // The checks below require that 900 turns the text so it reads upwards from the given point.
    font.angle = 900;
    canvas.SetFont(font);
    w = canvas.TextWidth("Kelvaris");
    h = canvas.TextHeight("Kelvaris");
    canvas.TextOut(40, 100, "Kelvaris");
  }
  const QRect ink = InkBox(image);
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_GE(ink.left(), 40) << "the top of the letters faces left, so they lie right of x";
  // Turned, the line height runs across and the width runs up: the ink lies within x 40 to 40 + h
  // and y 100 - w to 100.
  EXPECT_LE(ink.right(), 40 + h);
  EXPECT_LE(ink.bottom(), 100) << "the text reads upwards from y";
  EXPECT_GE(ink.top(), 100 - w - 1);
  EXPECT_GT(ink.height(), ink.width());
}

TEST(QPainterCanvasText, MeasuresFollowSizeHeightStyleAndResolution) {
  QImage screen = WhiteImage(10, 10);
  QImage print(10, 10, QImage::Format_RGB32);
  print.setDotsPerMeterX(11811);  // 300 dpi
  print.setDotsPerMeterY(11811);
  QPainterCanvas atScreen(screen);
  QPainterCanvas atPrinter(print);
  // 96 follows from WhiteImage's 3780 dots per metre; the print image's 11811 gives 300.
  EXPECT_EQ(atScreen.DotsPerInch(), 96);
  EXPECT_EQ(atPrinter.DotsPerInch(), 300);

  Font regular{"Arial", 10};
  Font bold = regular;
  bold.style = fsBold;
  Font pixels = regular;
  // A negative height is read as pixels, as the checks below show.
  pixels.height = -40;

  atScreen.SetFont(regular);
  atPrinter.SetFont(regular);
  const int screenHeight = atScreen.TextHeight("0");
  const int regularWidth = atScreen.TextWidth("Kinetics");
  // Point sizes scale by 300/96 = 3.125, so a 15-pixel line at 96 dpi is about 47 at 300; 3 pixels
  // are allowed for rounding.
  EXPECT_NEAR(atPrinter.TextHeight("0"), screenHeight * 300.0 / 96.0, 3) << "points scale with the device";
  // TextHeight is the Qt font metrics height at the image's own resolution.
  EXPECT_EQ(screenHeight, QFontMetrics(ToQFont(regular), &screen).height());

  atScreen.SetFont(bold);
  EXPECT_GT(atScreen.TextWidth("Kinetics"), regularWidth);
  atScreen.SetFont(pixels);
  EXPECT_GE(atScreen.TextHeight("0"), 40) << "height in pixels, whatever the resolution";
  atPrinter.SetFont(pixels);
  // A pixel height gives the same measure on screen and printer.
  EXPECT_EQ(atPrinter.TextHeight("0"), atScreen.TextHeight("0"));
  EXPECT_EQ(atScreen.TextWidth(""), 0);
}

TEST(QPainterCanvasText, ArialResolvesToAnInstalledFace) {
  // QFontInfo reports the face actually matched, so this depends on the fonts installed.
  EXPECT_EQ(QFontInfo(ToQFont(Font{})).family(), QStringLiteral("Liberation Sans"));
}

TEST(QtBitmapTest, StartsWhiteAndCopiesOntoAnotherSurface) {
  QImage target = WhiteImage(30, 30);
  QPainterCanvas canvas(target);
  // The bitmap is made for this canvas, and its surface reports 96 dpi like the target.
  std::unique_ptr<Bitmap> bitmap = canvas.CreateBitmap(6, 4);
  ASSERT_EQ(bitmap->Width(), 6);
  ASSERT_EQ(bitmap->Height(), 4);
  const QImage fresh = ToQImage(*bitmap);
  EXPECT_EQ(InkBox(fresh), QRect()) << "a new bitmap is white";
  EXPECT_EQ(bitmap->Surface().DotsPerInch(), 96);

  bitmap->Surface().SetBrush(Brush{kRed});
  bitmap->Surface().FillRect({0, 0, 6, 4});
  bitmap->Surface().SetBrush(Brush{kBlack});
  bitmap->Surface().FillRect({0, 0, 1, 1});
  // The 6×4 copy at (10, 20) covers columns 10 to 15 and rows 20 to 23, so (15, 23) is its far
  // corner.
  canvas.DrawBitmap(10, 20, *bitmap);
  canvas.Finish();
  EXPECT_EQ(InkBox(target), QRect(10, 20, 6, 4));
  EXPECT_EQ(PixelAt(target, 10, 20), kBlack);
  EXPECT_EQ(PixelAt(target, 15, 23), kRed);
}

TEST(QtBitmapTest, ReadingTheImageKeepsTheSurfaceState) {
  QtBitmap bitmap(20, 20);
  Canvas& surface = bitmap.Surface();
  surface.SetBrush(Brush{kRed});
  surface.SetClip({5, 5, 10, 10});
  surface.FillRect({0, 0, 20, 20});
  // The clip {5, 5, 10, 10} is QRect(5, 5, 5, 5).
  EXPECT_EQ(InkBox(bitmap.Image()), QRect(5, 5, 5, 5));
  surface.SetBrush(Brush{kBlack});
  surface.FillRect({0, 0, 20, 20});
  // Reading the image again must not reset the surface's clip or brush.
  const QImage after = bitmap.Image();
  EXPECT_EQ(InkBox(after), QRect(5, 5, 5, 5)) << "the clip still holds after the image was read";
  EXPECT_EQ(PixelAt(after, 7, 7), kBlack);
  EXPECT_EQ(surface.GetBrush(), (Brush{kBlack}));
}

TEST(QtBitmapTest, ABitmapForAHighDensitySurfaceIsDrawnAtItsFullResolution) {
  QImage target(45, 30, QImage::Format_RGB32);
  // At ratio 1.5 the 45×30 image has 30×20 logical pixels.
  target.setDevicePixelRatio(1.5);
  target.fill(Qt::white);
  QPainterCanvas canvas(target);
  EXPECT_EQ(canvas.Width(), 30) << "drawing calls address logical pixels";
  EXPECT_EQ(canvas.Height(), 20);
  std::unique_ptr<Bitmap> bitmap = canvas.CreateBitmap(10, 6);
  EXPECT_EQ(bitmap->Width(), 10);
  // A 10×6 logical bitmap holds 15×9 device pixels at ratio 1.5.
  EXPECT_EQ(ToQImage(*bitmap).size(), QSize(15, 9));
  EXPECT_EQ(bitmap->Surface().Width(), 10);
  // The copy puts the picture's device pixels on the target one for one.
  Pen pen;
  pen.colour = kBlack;
  bitmap->Surface().SetPen(pen);
  bitmap->Surface().MoveTo(0, 2);
  bitmap->Surface().LineTo(10, 2);
  const QImage picture = ToQImage(*bitmap);
  ASSERT_FALSE(InkBox(picture).isEmpty());
  // Logical (4, 4) is device (6, 6) at ratio 1.5, hence the 6 + x, 6 + y offset below.
  canvas.DrawBitmap(4, 4, *bitmap);
  canvas.Finish();
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      ASSERT_EQ(PixelAt(target, 6 + x, 6 + y), PixelAt(picture, x, y)) << x << ", " << y;
}

// A selection dragged over a graph and given up again leaves the screen
// picture as it was, also where a picture pixel is smaller than a screen one
// (the rubber band and the read-outs are drawn and erased on it).
TEST(QtBitmapTest, ADragOnAGraphLeavesNothingBehindAtAnyPixelRatio) {
  // Two short curves, enough for the plot to draw axes and lines.
  TCurveSet set = kelvaris::test::MakeSensorgrams(
      {{{0, 1}, {20, 5}, {40, 2}, {49, 4}}, {{0, -1}, {25, 3}, {49, -2}}});
  for (const double ratio : {1.0, 1.25, 1.5, 2.0}) {
    SCOPED_TRACE(ratio);
    TPlot plot("graph");
    plot.BindCurveSet(set);
    plot.SetSize(500, 300);
    QImage screen(static_cast<int>(500 * ratio), static_cast<int>(300 * ratio), QImage::Format_RGB32);
    screen.setDevicePixelRatio(ratio);
    // Magenta marks any pixel the plot does not paint; it is the same in both pictures.
    screen.fill(Qt::magenta);
    auto paint = [&] {
      QPainterCanvas canvas(screen);
      plot.Paint(canvas);
    };
    paint();
    const QImage before = screen.copy();
    plot.MouseDown(MouseButton::Left, 0, 100, 100);
    // Moves run from x = 101 in steps of 7 to 297, with y = x / 2 + 60, so the last move is (297,
    // 208), where the button is released.
    for (int x = 101; x < 300; x += 7) plot.MouseMove(0, x, x / 2 + 60);
    plot.MouseUp(MouseButton::Left, 0, 297, 208);
    plot.MouseDown(MouseButton::Left, 0, 2, 2);  // outside the box: the selection goes
    plot.MouseUp(MouseButton::Left, 0, 2, 2);
    // With no repaint pending, the second paint comes from the plot's own state alone.
    ASSERT_FALSE(plot.RepaintPending());
    paint();
    int changed = 0;
    for (int y = 0; y < screen.height(); ++y)
      for (int x = 0; x < screen.width(); ++x) changed += screen.pixel(x, y) != before.pixel(x, y);
    EXPECT_EQ(changed, 0);
  }
}

TEST(QtBitmapTest, EmptyBitmapsAndMissingResourcesDrawNothing) {
  QImage target = WhiteImage(20, 20);
  QPainterCanvas canvas(target);
  // A zero-size bitmap; drawing on it and copying it must leave the target untouched.
  QtBitmap empty(0, 0);
  empty.Surface().FillRect({0, 0, 5, 5});
  empty.Surface().TextOut(0, 0, "x");
  canvas.DrawBitmap(0, 0, empty);
  // A resource name that does not exist draws nothing.
  canvas.DrawResource(0, 0, "NO_SUCH_PICTURE");
  canvas.Finish();
  EXPECT_EQ(InkBox(target), QRect());
}

TEST(QtTextTest, ProgramTextRoundTripsThroughQString) {
  struct Case {
    std::string bytes;
    QString shown;
  };
  // Program text is bytes: single bytes above 127 read as Latin-1, so "caf\xE9" shows as café and
  // comes back as the same bytes.
  for (const Case& c : {Case{"Load data", QStringLiteral("Load data")},
                        Case{"10 \xB5M", QString::fromUtf8("10 \u00B5M")},        // single-byte micro sign
                        Case{"caf\xE9", QString::fromUtf8("caf\u00E9")}}) {   // Latin-1
    EXPECT_EQ(ToQString(c.bytes), c.shown) << c.bytes;
    EXPECT_EQ(FromQString(c.shown), c.bytes) << c.bytes;
  }
  // A valid UTF-8 sequence is read as UTF-8, so C2 B5 shows as the one micro sign.
  EXPECT_EQ(ToQString("10 \xC2\xB5M"), QString::fromUtf8("10 \u00B5M")) << "UTF-8 literals show as such";
  // Characters beyond Latin-1 go out as UTF-8: alpha (U+03B1) becomes CE B1.
  EXPECT_EQ(FromQString(QString::fromUtf8("\u03B1")), "\xCE\xB1") << "beyond Latin-1: UTF-8";
}

// --- window system ---

TEST(QtWindowSystemClipboard, TextRoundTripsByteForByte) {
  QtWindowSystem ws;
  // Tabs, CR LF and bytes above 127 must all come back unchanged.
  std::string bytes = "Time\tResponse\n1.5\t\xB5M\r\n\xE9\xFF end";
  bytes.push_back('\x01');
  ws.SetClipboardText(bytes);
  EXPECT_TRUE(ws.HasClipboardText());
  EXPECT_EQ(ws.ClipboardText(), bytes);
}

TEST(QtWindowSystemClipboard, BitmapGoesAsAPicture) {
  QtWindowSystem ws;
  QtBitmap bitmap(12, 7);
  bitmap.Surface().SetBrush(Brush{kRed});
  bitmap.Surface().FillRect({0, 0, 3, 3});
  // The bitmap goes to the clipboard as an image of its own size.
  ws.SetClipboardBitmap(bitmap);
  const QImage image = QGuiApplication::clipboard()->image();
  ASSERT_EQ(image.size(), QSize(12, 7));
  EXPECT_EQ(PixelAt(image, 1, 1), kRed);
  EXPECT_EQ(PixelAt(image, 5, 5), kWhite);
}

TEST(QtTimerTest, TicksOnceAfterItsInterval) {
  QtWindowSystem ws;
  std::unique_ptr<Timer> timer = ws.CreateTimer();
  int ticks = 0;
  timer->OnTimer = [&] { ++ticks; };
  // 40 ms; the wait below lasts three such intervals, so a repeating timer would tick again.
  timer->SetInterval(40);
  EXPECT_EQ(timer->Interval(), 40);
  timer->Start();
  EXPECT_TRUE(timer->Active());
  EXPECT_EQ(ticks, 0) << "not at once";
  EXPECT_TRUE(test::WaitFor([&] { return ticks > 0; }));
  // After its tick the timer is no longer active: it fires once per Start.
  EXPECT_FALSE(timer->Active());
  QTest::qWait(120);
  EXPECT_EQ(ticks, 1) << "one shot";
}

TEST(QtTimerTest, StopRestartAndDestroyFromTheHandler) {
  QtWindowSystem ws;
  std::unique_ptr<Timer> stopped = ws.CreateTimer();
  int stoppedTicks = 0;
  stopped->OnTimer = [&] { ++stoppedTicks; };
  stopped->SetInterval(10);
  stopped->Start();
  // Stopped before its interval ends, so it never ticks.
  stopped->Stop();

  std::unique_ptr<Timer> repeating = ws.CreateTimer();
  int repeats = 0;
  repeating->SetInterval(10);
  repeating->OnTimer = [&] {
    // Each tick starts the timer again until the third, so three ticks come from one handler.
    if (++repeats < 3) repeating->Start();
  };
  repeating->Start();

  std::unique_ptr<Timer> selfDestroying = ws.CreateTimer();
  bool destroyedTick = false;
  selfDestroying->SetInterval(10);
  selfDestroying->OnTimer = [&] {
    destroyedTick = true;
    // The timer is destroyed from inside its own handler; the test passes only if that returns
    // normally.
    selfDestroying.reset();
  };
  selfDestroying->Start();

  EXPECT_TRUE(test::WaitFor([&] { return repeats == 3 && destroyedTick; }));
  // Waits past several more intervals so late ticks would be counted.
  QTest::qWait(60);
  EXPECT_EQ(repeats, 3);
  EXPECT_EQ(stoppedTicks, 0);
  EXPECT_EQ(selfDestroying, nullptr);
}

TEST(QtWindowSystemCursor, ShapesMapAndDefaultRestores) {
  struct Case {
    int shape;
    Qt::CursorShape qt;
  };
  // Every cursor number from crStageFirst to crStageLast maps to Qt's busy cursor.
  for (const Case& c : {Case{crHourGlass, Qt::WaitCursor}, Case{crCross, Qt::CrossCursor},
                        Case{crSizeWE, Qt::SizeHorCursor}, Case{crHandPoint, Qt::PointingHandCursor},
                        Case{crStageFirst, Qt::BusyCursor}, Case{crStageLast, Qt::BusyCursor}})
    EXPECT_EQ(CursorFor(c.shape), c.qt) << c.shape;

  QtWindowSystem ws;
  ws.SetCursor(crHourGlass);
  // Cursor changes are applied as an application override cursor.
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  ws.SetCursor(crStageFirst + 3);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
  // Cursor() reports the program's number, not the Qt shape.
  EXPECT_EQ(ws.Cursor(), crStageFirst + 3);
  ws.SetCursor(crDefault);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "one restore undoes any number of changes";
  // A restore with nothing overridden leaves no override behind.
  ws.SetCursor(crDefault);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(QtWindowSystemMessages, ButtonsIconsAndAnswers) {
  QtWindowSystem ws;
  struct Case {
    MsgButtons buttons;
    MsgIcon icon;
    QMessageBox::StandardButton press;  // NoButton: Escape
    QMessageBox::Icon shownIcon;
    MsgResult expected;
  };
  const Case cases[] = {
      {MsgButtons::YesNo, MsgIcon::Question, QMessageBox::Yes, QMessageBox::Question, MsgResult::Yes},
      {MsgButtons::YesNo, MsgIcon::Question, QMessageBox::No, QMessageBox::Question, MsgResult::No},
      {MsgButtons::YesNo, MsgIcon::None, QMessageBox::NoButton, QMessageBox::NoIcon, MsgResult::No},
      {MsgButtons::Ok, MsgIcon::Warning, QMessageBox::Ok, QMessageBox::Warning, MsgResult::Ok},
  };
  for (const Case& c : cases) {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The handler runs on the next message box shown, records what it shows, then presses the
    // case's button or Escape.
    test::WhenShown<QMessageBox>([&](QMessageBox* box) {
      title = box->windowTitle();
      text = box->text();
      icon = box->icon();
      if (c.press == QMessageBox::NoButton)
        QTest::keyClick(box, Qt::Key_Escape);
      else
        box->button(c.press)->click();
    });
    // The first argument is the message and the second the title, as the checks on title and text
    // show.
    EXPECT_EQ(ws.MessageBox("Exit Kelvaris?", "Close", c.buttons, c.icon), c.expected);
    EXPECT_EQ(title, QStringLiteral("Close"));
    EXPECT_EQ(text, QStringLiteral("Exit Kelvaris?"));
    EXPECT_EQ(icon, c.shownIcon);
  }
}

TEST(QtWindowSystemPrint, PdfJobWritesEveryPage) {
  QTemporaryDir dir;
  const std::string path = PathFromQString(dir.filePath(QStringLiteral("report.pdf")));
  QtWindowSystem ws;
  // With a path and true, the job writes a PDF straight away with no printer dialog.
  std::unique_ptr<PrintJob> job = ws.BeginPrint(PrintRequest{"Report", path, true});
  ASSERT_NE(job, nullptr) << "no dialog for a PDF";
  EXPECT_EQ(job->DotsPerInch(), 300);
  EXPECT_NEAR(job->PageWidth(), 2480, 2) << "A4 at 300 dpi";
  EXPECT_NEAR(job->PageHeight(), 3508, 2);
  job->Page().SetBrush(Brush{kRed});
  job->Page().Rectangle({100, 100, 1000, 500});
  job->Page().TextOut(100, 600, "Page 1");
  job->NewPage();
  job->Page().TextOut(100, 100, "Page 2");
  EXPECT_TRUE(job->End());

  QFile file(PathToQString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray pdf = file.readAll();
  EXPECT_TRUE(pdf.startsWith("%PDF"));
  // "/Type /Page" followed by a newline, CR or space counts page objects only, not "/Type /Pages".
  EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 2)
      << "two pages";

  // A folder that does not exist gives no job.
  EXPECT_EQ(ws.BeginPrint(PrintRequest{"Report", "/no/such/folder/x.pdf", false}), nullptr);
}

TEST(QtWindowSystemHelp, ShowsTopicsInOneWindowAndClosesIt) {
  QTemporaryDir dir;
  QDir(dir.path()).mkpath(QStringLiteral("analysis_pages/zero_page"));
  QFile topic(dir.filePath(QStringLiteral("analysis_pages/zero_page/zero_page.htm")));
  ASSERT_TRUE(topic.open(QIODevice::WriteOnly));
  topic.write("<html><body><h1>Zero page</h1><a name=\"window\">Window</a></body></html>");
  topic.close();

  HelpWindow help;
  // The part after # names an anchor in the topic and is not part of the file name.
  help.ShowTopic(dir.path(), "analysis_pages/zero_page/zero_page.htm#window");
  EXPECT_TRUE(help.isVisible());
  EXPECT_TRUE(help.Browser()->toPlainText().contains(QStringLiteral("Zero page")));
  EXPECT_EQ(help.Browser()->source().fileName(), QStringLiteral("zero_page.htm"));
  help.ShowTopic(dir.path(), "analysis_pages/missing.htm");
  // A topic that is not there shows this message instead of failing.
  EXPECT_EQ(help.Browser()->toPlainText(), QStringLiteral("Help topic not found: analysis_pages/missing.htm"));

  QtWindowSystem ws;
  ws.ShowHelp("Kelvaris2.chm", "contents/no_such_topic.htm");
  HelpWindow* first = ws.Help();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isVisible());
  EXPECT_TRUE(first->Browser()->toPlainText().startsWith(QStringLiteral("Help topic not found: ")));
  // A second topic goes to the same window.
  ws.ShowHelp("Kelvaris2.chm", "contents/contents.htm");
  EXPECT_EQ(ws.Help(), first) << "one window, reused";
  // CloseHelp hides the window.
  ws.CloseHelp();
  EXPECT_FALSE(first->isVisible());
}

// The topics ship next to the executable; the help button of every page
// finds its own, and the window's Contents and Back buttons move between them.
TEST(QtWindowSystemHelp, TheHelpButtonOpensTheShippedTopicOfEveryPage) {
  QtWindowSystem ws;
  TApplication app(ws, {}, "");
  TMainForm& form = *app.MainForm;
  // For every page, the help button opens a shipped topic whose path ends in that page's help
  // entry and that has a title.
  for (int page = 0; page < kPageCount; ++page) {
    SCOPED_TRACE(PageInfo(page).name);
    form.Pages.SetActivePageIndex(page);
    form.HelpButton.Click();
    ASSERT_NE(ws.Help(), nullptr);
    QTextBrowser* browser = ws.Help()->Browser();
    EXPECT_FALSE(browser->toPlainText().startsWith(QStringLiteral("Help topic not found")));
    EXPECT_TRUE(browser->source().toLocalFile().endsWith(QString::fromUtf8(PageInfo(page).help)))
        << browser->source().toString().toStdString();
    EXPECT_FALSE(browser->documentTitle().isEmpty());
  }

  // On the Data page the contents topic opens, with its tutorial.
  form.Pages.SetActivePageIndex(pgScheme);
  form.HelpButton.Click();
  HelpWindow* help = ws.Help();
  EXPECT_TRUE(help->Browser()->toPlainText().contains(QStringLiteral("Tutorial")));

  form.Pages.SetActivePageIndex(pgZero);
  form.HelpButton.Click();
  auto* contents = help->findChild<QPushButton*>(QStringLiteral("ContentsButton"));
  ASSERT_NE(contents, nullptr);
  // Contents loads contents.htm and leaves the page topic in the history, so Back returns to it.
  contents->click();
  EXPECT_EQ(help->Browser()->source().fileName(), QStringLiteral("contents.htm"));
  EXPECT_TRUE(help->Browser()->isBackwardAvailable());
  help->Browser()->backward();
  EXPECT_EQ(help->Browser()->source().fileName(), QStringLiteral("zero_page.htm"));
  ws.CloseHelp();
}

TEST(QtWindowSystemFiles, FoldersFilesAndSeparator) {
  QtWindowSystem ws;
  // The program folder is the executable's folder with a trailing slash.
  EXPECT_EQ(ws.ProgramFolder(), PathFromQString(QCoreApplication::applicationDirPath()) + "/");

  QTemporaryDir dir;
  QFile file(dir.filePath(QStringLiteral("run.txt")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const std::string folder = PathFromQString(dir.path());
  EXPECT_TRUE(ws.FileExists(folder + "/run.txt"));
  EXPECT_FALSE(ws.FileExists(folder + "/other.txt"));
  // FileExists is false for a folder of that name.
  EXPECT_FALSE(ws.FileExists(folder)) << "a folder is not a file";

  const std::string before = ws.CurrentFolder();
  ws.SetCurrentFolder(folder);
  // Canonical paths resolve links and relative parts, so the two spellings of the temporary folder
  // compare equal.
  EXPECT_EQ(QFileInfo(PathToQString(ws.CurrentFolder())).canonicalFilePath(),
            QFileInfo(dir.path()).canonicalFilePath());
  // Puts the working folder back so later tests start where they expect.
  ws.SetCurrentFolder(before);
  EXPECT_EQ(ws.CurrentFolder(), before);

  // The default locale is saved first and restored at the end, since DecimalSeparator follows it.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(ws.DecimalSeparator(), ',');
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(ws.DecimalSeparator(), '.');
  QLocale::setDefault(saved);
}

}  // namespace
}  // namespace kelvaris::qt
