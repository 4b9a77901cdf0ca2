#include "qt/qt_print_job.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

#include "qt/qt_text.h"

namespace kelvaris::qt {

QtPrintJob::QtPrintJob(std::unique_ptr<QPagedPaintDevice> device) : device_(std::move(device)) {
  if (painter_.begin(device_.get())) canvas_ = std::make_unique<QPainterCanvas>(painter_);
}

QtPrintJob::~QtPrintJob() {
  canvas_.reset();
  if (painter_.isActive()) painter_.end();
}

int QtPrintJob::PageWidth() const { return device_->width(); }
int QtPrintJob::PageHeight() const { return device_->height(); }
int QtPrintJob::DotsPerInch() const { return device_->logicalDpiY(); }

void QtPrintJob::NewPage() {
  if (!ended_ && painter_.isActive()) device_->newPage();
}

bool QtPrintJob::End() {
  if (ended_) return false;
  ended_ = true;
  return painter_.isActive() && painter_.end();
}

std::unique_ptr<PrintJob> BeginPdfJob(const std::string& path, const std::string& title, const std::string& pageSize) {
  auto writer = std::make_unique<QPdfWriter>(PathToQString(path));
  writer->setResolution(300);
  const QPageSize size(pageSize == "Letter" ? QPageSize::Letter : QPageSize::A4);
  writer->setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  writer->setTitle(ToQString(title));
  writer->setCreator(QStringLiteral("Kelvaris"));
  auto job = std::make_unique<QtPrintJob>(std::move(writer));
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
    if (dialog.exec() != QDialog::Accepted) return nullptr;
  }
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
  if (dialog.exec() != QDialog::Accepted) return printerName;
  return FromQString(printer.printerName());
}

}  // namespace kelvaris::qt
