/*
 * Writes graph pictures to files and starts PDF print jobs without any window. Each entry point
 * first makes sure a Qt application object exists, creating one on first need (offscreen unless a
 * platform is already chosen), then draws through a QPainterCanvas. WritePlotImage hands the
 * plot's own drawing to WritePicture, which renders into an in-memory buffer as SVG or PNG by the
 * path's suffix and only then replaces the file on disk.
 */
#include "qt/plot_image.h"

#include <QBuffer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QSvgGenerator>

#include "graph/plot.h"
#include "platform/file_replace.h"
#include "qt/qpainter_canvas.h"
#include "qt/qt_print_job.h"
#include "qt/qt_text.h"

namespace kelvaris::qt {

namespace {

// Fonts and images need an application object; a tool run has none.
void EnsureApplication() {
  if (QCoreApplication::instance()) return;
  // A platform already set in the environment is kept; otherwise the offscreen one is used, which
  // needs no display.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // argc and argv are static because a QGuiApplication keeps referring to them for its whole life.
  static int argc = 1;
  static char name[] = "kelvaris-cli";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
}

void Draw(const std::function<void(Canvas&)>& draw, QPaintDevice& device) {
  QPainterCanvas canvas(device);
  draw(canvas);
  // Finish ends the canvas's own painter, so the image or SVG is complete before the buffer is
  // read.
  canvas.Finish();
}

}  // namespace

std::unique_ptr<PrintJob> BeginPdfFile(const PrintRequest& request, std::function<void(const std::string&)> failure) {
  EnsureApplication();
  return BeginPdfJob(request.pdfPath, request.title, request.pageSize, std::move(failure));
}

bool WritePlotImage(TPlot& plot, const std::string& path, int width, int height, std::string& error) {
  return WritePicture([&plot, width, height](Canvas& canvas) { plot.PlotPicture(canvas, width, height); }, path, width,
                      height, error);
}

// The picture is made in memory and written through ReplaceFile: a full
// disk or a killed tool leaves the old picture, and every failure is told.
bool WritePicture(const std::function<void(Canvas&)>& draw, const std::string& path, int width, int height,
                  std::string& error) {
  EnsureApplication();
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  // A suffix of svg in any letter case gives SVG; every other suffix, or none, gives PNG data, so
  // "plot.jpg" is still written as PNG.
  if (QFileInfo(PathToQString(path)).suffix().compare("svg", Qt::CaseInsensitive) == 0) {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(width, height));
    svg.setViewBox(QRect(0, 0, width, height));
    Draw(draw, svg);
  } else {
    QImage image(width, height, QImage::Format_RGB32);
    // Filled white first, since a new QImage's pixels are undefined.
    image.fill(Qt::white);
    Draw(draw, image);
    if (!image.save(&buffer, "PNG")) {
      error = "cannot write " + path + ": the picture could not be encoded";
      return false;
    }
  }
  const QByteArray& bytes = buffer.data();
  const WriteResult written = ReplaceFile(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (!written) error = written.message;
  return written.ok;
}

}  // namespace kelvaris::qt
