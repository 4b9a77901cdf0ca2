// Printer jobs: a printer chosen in the print dialog, or a PDF file.
#pragma once

#include <QPainter>
#include <functional>
#include <memory>
#include <string>

#include "platform/window_system.h"
#include "qt/qpainter_canvas.h"

class QBuffer;
class QPagedPaintDevice;
class QWidget;

namespace kelvaris::qt {

// Pages are drawn with one painter on a paged device (a QPrinter or a
// QPdfWriter) that the job owns.
class QtPrintJob : public PrintJob {
 public:
  // Starts the document; Started() tells whether the device could be opened.
  explicit QtPrintJob(std::unique_ptr<QPagedPaintDevice> device);
  // A document the device makes in `buffer`, written to `path` through
  // ReplaceFile when the job ends; why that failed goes to `failure`.
  QtPrintJob(std::unique_ptr<QBuffer> buffer, std::unique_ptr<QPagedPaintDevice> device, std::string path,
             std::function<void(const std::string&)> failure);
  ~QtPrintJob() override;

  bool Started() const { return painter_.isActive(); }

  int PageWidth() const override;
  int PageHeight() const override;
  int DotsPerInch() const override;
  Canvas& Page() override { return *canvas_; }
  void NewPage() override;
  bool End() override;

 private:
  std::unique_ptr<QBuffer> buffer_;  // outlives the device writing into it
  std::unique_ptr<QPagedPaintDevice> device_;
  std::string path_;
  std::function<void(const std::string&)> failure_;
  QPainter painter_;
  std::unique_ptr<QPainterCanvas> canvas_;
  bool ended_ = false;
};

// A job printing into a PDF file: A4 (or "Letter") portrait, 300 dots per
// inch, no margins. The document is made in memory and replaces the file
// when the job ends, so a failed job keeps the old file. Null when the
// file cannot be written; the reason goes to `failure`, also when the
// file cannot be written at the end.
std::unique_ptr<PrintJob> BeginPdfJob(const std::string& path, const std::string& title,
                                      const std::string& pageSize = "A4",
                                      std::function<void(const std::string&)> failure = {});
// A job on a printer (`printerName`, or the default when empty), after the
// print dialog when `showSetup` is set; null when the user cancels or no
// printer can be opened.
std::unique_ptr<PrintJob> BeginPrinterJob(QWidget* parent, const std::string& title, bool showSetup,
                                          const std::string& printerName = std::string());
// The printer set-up dialog on `printerName`; the name chosen, or the one
// given when the user cancels.
std::string RunPrinterSetup(QWidget* parent, const std::string& printerName);

}  // namespace kelvaris::qt
