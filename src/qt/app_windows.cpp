/*
 * Provides the Qt windows that follow core models. Each window holds a VisibilityFollower member,
 * which observes the model panel and copies its caption and visibility into the window on every
 * change the model reports. The splash paints fixed text on a dark blue background. The progress
 * window binds its bar and stop button to the progress model. EmptyDialog takes only the model's
 * name.
 */
#include "qt/app_windows.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "qt/control_binders.h"
#include "qt/qt_text.h"

namespace kelvaris::qt {

void NameApplication() { QGuiApplication::setApplicationName(kApplicationTitle); }

VisibilityFollower::VisibilityFollower(Panel& model, QWidget* window) : model_(model), window_(window) {
  auto apply = [this] {
    window_->setWindowTitle(ToQString(model_.Caption()));
    // Visibility is set only when it differs, so repeated notifications do not show or hide the
    // window again.
    if (model_.Visible() != window_->isVisible()) window_->setVisible(model_.Visible());
  };
  // The id is kept so that the destructor can unregister the observer, which captures this.
  id_ = model.Observe([apply](Control&) { apply(); });
  // Copies the model's caption and visibility into the window as soon as the follower is built.
  apply();
}

VisibilityFollower::~VisibilityFollower() { model_.Unobserve(id_); }

SplashWindow::SplashWindow(TTitleForm& title)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      follow_(title.Form, this) {
  setObjectName("TitleForm");
  // The splash takes its size from the model form and cannot be resized.
  setFixedSize(title.Form.Width(), title.Form.Height());
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
}

void SplashWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 128));
  p.setPen(Qt::white);
  QFont big("Arial", 28, QFont::Bold);
  p.setFont(big);
  // The title is centred in the rectangle less 40 pixels at the bottom, and the subtitle in the
  // rectangle less 60 at the top. This places the title above the middle and the subtitle below
  // it.
  p.drawText(rect().adjusted(0, 0, 0, -40), Qt::AlignCenter, "Kelvaris");
  p.setFont(QFont("Arial", 10));
  p.drawText(rect().adjusted(0, 60, 0, 0), Qt::AlignCenter, "Biosensor binding analysis");
}

ProgressWindow::ProgressWindow(TProgForm& progress, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), follow_(progress.Form, this) {
  setObjectName("ProgForm");
  auto* layout = new QVBoxLayout(this);
  auto* caption = new QLabel(ToQString(progress.Form.Caption()), this);
  auto* bar = new QProgressBar(this);
  bar->setObjectName("ProgressBar");
  Bind(progress.Bar, bar);
  auto* stop = new QPushButton(this);
  stop->setObjectName("ProgStopButton");
  Bind(progress.StopButton, stop);
  layout->addWidget(caption);
  layout->addWidget(bar);
  layout->addWidget(stop, 0, Qt::AlignRight);
  setFixedSize(260, 110);
}

EmptyDialog::EmptyDialog(TDialogWindow& model, QWidget* parent) : QDialog(parent), follow_(model.Form, this) {
  setObjectName(ToQString(model.Form.Name()));
}

}  // namespace kelvaris::qt
