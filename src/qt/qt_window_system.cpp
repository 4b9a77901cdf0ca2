/*
 * Implements the program's window system on Qt Widgets. It turns the program's requests into
 * message boxes, file and font dialogs, override cursors, clipboard transfers, print jobs and
 * help-window calls. Modal forms run through callbacks registered by name, so ShowModal only looks
 * up the form's name. QtTimer wraps a single-shot QTimer and guards each tick so that a handler
 * may restart, replace or destroy the timer. QtWindowSystem holds the dialog parent and help
 * window in QPointers and records whether it has pushed an override cursor, so pushes and restores
 * stay balanced.
 */
#include "qt/qt_window_system.h"

#include "platform/controls.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "qt/file_dialogs.h"
#include "qt/help_window.h"
#include "qt/qpainter_canvas.h"
#include "qt/qt_print_job.h"
#include "qt/qt_text.h"

namespace kelvaris::qt {

// --- QtTimer ---

QtTimer::QtTimer() : timer_(new QTimer) {
  // Each Start fires once; another tick needs another Start.
  timer_->setSingleShot(true);
  // The connection has no context object and the lambda captures this, so the destructor must stop
  // or disconnect the QTimer itself.
  QObject::connect(timer_, &QTimer::timeout, [this] { Tick(); });
}

QtTimer::~QtTimer() {
  timer_->stop();
  if (ticking_) {
    // Destroyed by its own handler: the QTimer is still sending its signal.
    *destroyed_ = true;
    // Disconnecting keeps the lambda holding this from firing again, and deleteLater frees the
    // QTimer once its signal has returned.
    timer_->disconnect();
    timer_->deleteLater();
  } else {
    delete timer_;
  }
}

void QtTimer::Tick() {
  // The handler may restart the timer, replace OnTimer or destroy the timer.
  auto handler = OnTimer;
  if (!handler) return;
  // The flag lives on this stack frame, so it outlives the object. If the destructor set it, no
  // member may be touched after the handler returns.
  bool destroyed = false;
  ticking_ = true;
  destroyed_ = &destroyed;
  handler();
  if (destroyed) return;
  ticking_ = false;
  destroyed_ = nullptr;
}

// Negative intervals are clamped to zero.
void QtTimer::SetInterval(int ms) { timer_->setInterval(std::max(0, ms)); }
int QtTimer::Interval() const { return timer_->interval(); }
void QtTimer::Start() { timer_->start(); }
void QtTimer::Stop() { timer_->stop(); }
bool QtTimer::Active() const { return timer_->isActive(); }

// --- QtWindowSystem ---

QtWindowSystem::QtWindowSystem(QWidget* dialogParent) : parent_(dialogParent) {}

QtWindowSystem::~QtWindowSystem() {
  // The help window is made without a Qt parent, so it is deleted here. The QPointer yields null
  // if the window is already gone.
  delete help_.data();
  // Pops the single override this object pushed, if any.
  if (overridden_) QApplication::restoreOverrideCursor();
}

MsgResult QtWindowSystem::MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons,
                                     MsgIcon icon) {
  QMessageBox::Icon qicon = QMessageBox::NoIcon;
  if (icon == MsgIcon::Warning) qicon = QMessageBox::Warning;
  if (icon == MsgIcon::Question) qicon = QMessageBox::Question;
  // Any buttons value other than YesNo shows a single OK button.
  const bool yesNo = buttons == MsgButtons::YesNo;
  QMessageBox box(qicon, ToQString(caption), ToQString(text),
                  yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, parent_.data());
  // Plain text keeps text that looks like markup from being rendered as rich text.
  box.setTextFormat(Qt::PlainText);
  if (yesNo) {
    box.setDefaultButton(QMessageBox::Yes);
    // Escape or closing the box answers No.
    box.setEscapeButton(QMessageBox::No);
  }
  const int answer = box.exec();
  // An OK-only box reports Ok however it was closed.
  if (!yesNo) return MsgResult::Ok;
  return answer == QMessageBox::Yes ? MsgResult::Yes : MsgResult::No;
}

OpenDialogResult QtWindowSystem::OpenFileDialog(const OpenDialogRequest& request) {
  return RunOpenDialog(parent_.data(), request);
}

SaveDialogResult QtWindowSystem::SaveFileDialog(const SaveDialogRequest& request) {
  return RunSaveDialog(parent_.data(), request);
}

void QtWindowSystem::RegisterModal(const std::string& formName, std::function<ModalResult()> run) {
  // A later registration under the same name replaces the earlier one.
  modals_[formName] = std::move(run);
}

ModalResult QtWindowSystem::ShowModal(Panel& form) {
  auto it = modals_.find(form.Name());
  // An unknown name or an empty callback counts as Cancel.
  return it == modals_.end() || !it->second ? ModalResult::Cancel : it->second();
}

bool QtWindowSystem::ChooseFont(Font& font) {
  QFontDialog dialog(ToQFont(font), parent_);
  if (dialog.exec() != QDialog::Accepted) return false;
  const QFont chosen = dialog.selectedFont();
  font.name = FromQString(chosen.family());
  // The dialog chooses a size in points; a pixel height would override it.
  if (chosen.pointSize() > 0) {
    font.size = chosen.pointSize();
    font.height = 0;
  }
  // Only bold, italic and underline are replaced; any other style bits of the font are kept.
  unsigned style = font.style & ~static_cast<unsigned>(fsBold | fsItalic | fsUnderline);
  if (chosen.bold()) style |= fsBold;
  if (chosen.italic()) style |= fsItalic;
  if (chosen.underline()) style |= fsUnderline;
  font.style = style;
  return true;
}

std::unique_ptr<Timer> QtWindowSystem::CreateTimer() { return std::make_unique<QtTimer>(); }

Qt::CursorShape CursorFor(int shape) {
  switch (shape) {
    case crHourGlass: return Qt::WaitCursor;
    case crCross: return Qt::CrossCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    default: break;
  }
  // Every shape in the stage range maps to the busy cursor. Any other unlisted shape becomes the
  // arrow.
  if (shape >= crStageFirst && shape <= crStageLast) return Qt::BusyCursor;
  return Qt::ArrowCursor;
}

void QtWindowSystem::SetCursor(int shape) {
  cursor_ = shape;
  // crDefault pops the override, while cursor_ still records the shape just set.
  if (shape == crDefault) {
    if (overridden_) QApplication::restoreOverrideCursor();
    overridden_ = false;
    return;
  }
  // Qt keeps a stack of overrides. Changing the top one instead of pushing again means one restore
  // always undoes it.
  if (overridden_)
    QApplication::changeOverrideCursor(QCursor(CursorFor(shape)));
  else
    QApplication::setOverrideCursor(QCursor(CursorFor(shape)));
  overridden_ = true;
}

void QtWindowSystem::ProcessMessages() { QCoreApplication::processEvents(); }

// Clipboard text is 8-bit: each byte is one Latin-1 character, so that
// whatever the program puts there comes back byte for byte.
void QtWindowSystem::SetClipboardText(const std::string& text) {
  QGuiApplication::clipboard()->setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
}

bool QtWindowSystem::HasClipboardText() const {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  // Null mime data counts as no text.
  return data && data->hasText();
}

std::string QtWindowSystem::ClipboardText() const {
  // Characters outside Latin-1, put there by other programs, cannot come back as single bytes and
  // are replaced by toLatin1.
  const QByteArray bytes = QGuiApplication::clipboard()->text().toLatin1();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void QtWindowSystem::SetClipboardBitmap(const Bitmap& bitmap) {
  const QImage image = ToQImage(bitmap);
  // A bitmap that converts to a null image leaves the clipboard unchanged.
  if (!image.isNull()) QGuiApplication::clipboard()->setImage(image);
}

std::unique_ptr<Bitmap> QtWindowSystem::CreateBitmap(int width, int height) {
  return std::make_unique<QtBitmap>(width, height);
}

std::unique_ptr<PrintJob> QtWindowSystem::BeginPrint(const PrintRequest& request) {
  // A non-empty pdfPath wins over every printer setting. No failure callback is passed, so a PDF
  // failure shows only as a null job or End returning false.
  if (!request.pdfPath.empty()) return BeginPdfJob(request.pdfPath, request.title, request.pageSize);
  return BeginPrinterJob(parent_.data(), request.title, request.showSetup, request.printerName);
}

void QtWindowSystem::ShowHelp(const std::string& helpFile, const std::string& topic) {
  // The compiled help file became HTML topics in the help folder; its name
  // only says which help the caller means.
  if (!help_) help_ = new HelpWindow();
  help_->ShowTopic(HelpWindow::HelpFolder(), topic);
}

void QtWindowSystem::CloseHelp() {
  if (help_) help_->close();
}

void QtWindowSystem::OpenUrl(const std::string& url) {
  QDesktopServices::openUrl(QUrl(ToQString(url)));
}

std::string QtWindowSystem::CurrentFolder() const { return PathFromQString(QDir::currentPath()); }

void QtWindowSystem::SetCurrentFolder(const std::string& folder) { QDir::setCurrent(PathToQString(folder)); }

std::string QtWindowSystem::ProgramFolder() const {
  // Folder paths end with a slash, so callers can append file names directly.
  return PathFromQString(QCoreApplication::applicationDirPath()) + "/";
}

std::string QtWindowSystem::HomeFolder() const { return PathFromQString(QDir::homePath()) + "/"; }

bool QtWindowSystem::FileExists(const std::string& path) const {
  const QFileInfo info(PathToQString(path));
  // A directory of that name does not count.
  return info.exists() && info.isFile();
}

char QtWindowSystem::DecimalSeparator() const {
  const QString point = QLocale().decimalPoint();
  // A locale whose decimal point is empty or not ASCII falls back to '.', so the result always
  // fits in one char.
  if (point.isEmpty() || point.front().unicode() > 0x7f) return '.';
  return static_cast<char>(point.front().unicode());
}

}  // namespace kelvaris::qt
