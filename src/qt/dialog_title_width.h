// Dialogs and message boxes open at least as wide as their title needs in
// the window frame, so that no title is cut off: Qt sizes a dialog by its
// contents, and a short message under a long caption leaves the caption too
// little room beside the frame's icon and buttons.
#pragma once

#include <QObject>

class QWidget;

namespace kelvaris::qt {

class DialogTitleWidth : public QObject {
 public:
  explicit DialogTitleWidth(QObject* parent = nullptr) : QObject(parent) {}
  // The width a window's title needs in its frame.
  static int Needed(const QWidget& window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace kelvaris::qt
