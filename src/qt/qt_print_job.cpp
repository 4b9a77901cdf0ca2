/*
 * Adapts Qt paged devices to the program's PrintJob. A QtPrintJob opens one QPainter on the
 * QPrinter or QPdfWriter it owns, wraps it in a QPainterCanvas for drawing, and advances pages
 * through the device. For a PDF, the target is first checked for replaceability and the document
 * is rendered into an in-memory QBuffer. Only End hands the finished bytes to ReplaceFile, and it
 * reports a failure through the callback. For a printer, the print dialog can run before the
 * device opens. Page dereferences a canvas that exists only when the painter began, so both Begin
 * functions return null unless Started() holds.
 */
#include "qt/qt_print_job.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/file_replace.h"
#include "qt/qt_text.h"

namespace kelvaris::qt {

QtPrintJob::QtPrintJob(std::unique_ptr<QPagedPaintDevice> device) : device_(std::move(device)) {
  // The canvas is made only when the painter began, so a failed begin leaves canvas_ null and
  // Started() false.
  if (painter_.begin(device_.get())) canvas_ = std::make_unique<QPainterCanvas>(painter_);
}

QtPrintJob::QtPrintJob(std::unique_ptr<QBuffer> buffer, std::unique_ptr<QPagedPaintDevice> device, std::string path,
                       std::function<void(const std::string&)> failure)
    : buffer_(std::move(buffer)), device_(std::move(device)), path_(std::move(path)), failure_(std::move(failure)) {
  if (painter_.begin(device_.get())) canvas_ = std::make_unique<QPainterCanvas>(painter_);
}

QtPrintJob::~QtPrintJob() {
  // The canvas refers to painter_, so it goes first. Without a prior End, the buffered PDF bytes
  // are never written to path_.
  canvas_.reset();
  if (painter_.isActive()) painter_.end();
}

int QtPrintJob::PageWidth() const { return device_->width(); }
int QtPrintJob::PageHeight() const { return device_->height(); }
int QtPrintJob::DotsPerInch() const { return device_->logicalDpiY(); }

void QtPrintJob::NewPage() {
  // New pages are ignored after End or when the painter never began.
  if (!ended_ && painter_.isActive()) device_->newPage();
}

bool QtPrintJob::End() {
  // A second End returns false and writes nothing.
  if (ended_) return false;
  ended_ = true;
  const bool finished = painter_.isActive() && painter_.end();
  // A printer job has no buffer and returns whether the painter ended. A PDF job whose painter
  // failed never touches the file.
  if (!finished || !buffer_) return finished;
  const QByteArray& bytes = buffer_->data();
  const WriteResult written = ReplaceFile(path_, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (!written && failure_) failure_(written.message);
  // For a PDF job the result is the write's, not just the painter's.
  return written.ok;
}

std::unique_ptr<PrintJob> BeginPdfJob(const std::string& path, const std::string& title, const std::string& pageSize,
                                      std::function<void(const std::string&)> failure) {
  // A file that cannot be written is found before the report is drawn.
  if (const WriteResult writable = CheckReplaceable(path); !writable) {
    if (failure) failure(writable.message);
    return nullptr;
  }
  auto buffer = std::make_unique<QBuffer>();
  buffer->open(QIODevice::WriteOnly);
  auto writer = std::make_unique<QPdfWriter>(buffer.get());
  writer->setResolution(300);
  // Any size other than exactly "Letter" falls back to A4, so "letter" or an empty string also
  // give A4.
  const QPageSize size(pageSize == "Letter" ? QPageSize::Letter : QPageSize::A4);
  writer->setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  writer->setTitle(ToQString(title));
  writer->setCreator(QStringLiteral("Kelvaris"));
  auto job = std::make_unique<QtPrintJob>(std::move(buffer), std::move(writer), path, std::move(failure));
  // A writer that cannot begin painting yields null without calling failure.
  if (!job->Started()) return nullptr;
  return job;
}

std::unique_ptr<PrintJob> BeginPrinterJob(QWidget* parent, const std::string& title, bool showSetup,
                                          const std::string& printerName) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (!printerName.empty()) printer->setPrinterName(ToQString(printerName));
  printer->setDocName(ToQString(title));
  if (showSetup) {
    QPrintDialog dialog(printer.get(), parent);
    dialog.setWindowTitle(QStringLiteral("Print"));
    // Cancelling the dialog yields null. Accepting leaves the user's choices in the printer the
    // dialog edited.
    if (dialog.exec() != QDialog::Accepted) return nullptr;
  }
  // A printer Qt reports as invalid yields null rather than a job.
  if (!printer->isValid()) return nullptr;
  auto job = std::make_unique<QtPrintJob>(std::move(printer));
  if (!job->Started()) return nullptr;
  return job;
}

std::string RunPrinterSetup(QWidget* parent, const std::string& printerName) {
  QPrinter printer(QPrinter::HighResolution);
  if (!printerName.empty()) printer.setPrinterName(ToQString(printerName));
  QPrintDialog dialog(&printer, parent);
  dialog.setWindowTitle(QStringLiteral("Print Setup"));
  // On cancel the given name comes back unchanged, even when it was empty.
  if (dialog.exec() != QDialog::Accepted) return printerName;
  return FromQString(printer.printerName());
}

}  // namespace kelvaris::qt
