#include "qt/dialog_title_width.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <algorithm>

namespace kelvaris::qt {

int DialogTitleWidth::Needed(const QWidget& window) {
  // Frames write titles in about the program's font, often bold, beside an
  // icon and up to three buttons.
  QFont font = QApplication::font();
  font.setBold(true);
  const QFontMetrics metrics(font);
  return metrics.horizontalAdvance(window.windowTitle()) + 8 * metrics.height();
}

bool DialogTitleWidth::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::Show && type != QEvent::Resize) return false;
  auto* dialog = qobject_cast<QDialog*>(watched);
  if (!dialog || !dialog->isWindow() || dialog->windowTitle().isEmpty()) return false;
  const int needed = Needed(*dialog);
  if (dialog->width() >= needed && dialog->minimumWidth() >= needed) return false;
  // A message box fixes its size on showing; it keeps it fixed, only wider.
  if (dialog->minimumWidth() == dialog->maximumWidth()) {
    if (dialog->minimumWidth() < needed) dialog->setFixedWidth(needed);
  } else {
    dialog->setMinimumWidth(std::max(dialog->minimumWidth(), needed));
  }
  if (dialog->width() < needed) dialog->resize(needed, dialog->height());
  return false;
}

}  // namespace kelvaris::qt
