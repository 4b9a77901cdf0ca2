/*
 * A top-level help browser that pairs a QTextBrowser with Contents, Back and Forward buttons.
 * ShowTopic loads a topic file from a help folder and brings the window forward. The folder from
 * the last ShowTopic is kept, so Contents reopens the same help, and before any topic HelpFolder
 * is searched. Back and Forward follow the browser's own history and enable themselves from its
 * availability signals.
 */
#include "qt/help_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "qt/qt_text.h"

namespace kelvaris::qt {

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window), browser_(new QTextBrowser(this)) {
  setObjectName(QStringLiteral("helpWindow"));
  setWindowTitle(QStringLiteral("Kelvaris Help"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Contents, Back and Forward: the topics link to each other, so a reader
  // needs a way home and back as in any browser.
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(4, 4, 4, 4);
  auto* contents = new QPushButton(QStringLiteral("Contents"), this);
  auto* back = new QPushButton(QStringLiteral("Back"), this);
  auto* forward = new QPushButton(QStringLiteral("Forward"), this);
  contents->setObjectName(QStringLiteral("ContentsButton"));
  back->setEnabled(false);
  forward->setEnabled(false);
  buttons->addWidget(contents);
  buttons->addWidget(back);
  buttons->addWidget(forward);
  buttons->addStretch();
  layout->addLayout(buttons);
  layout->addWidget(browser_);
  // Links to outside addresses open in the system's browser instead of replacing the help page.
  browser_->setOpenExternalLinks(true);
  connect(contents, &QPushButton::clicked, this,
          [this] { ShowTopic(folder_.isEmpty() ? HelpFolder() : folder_, "contents/contents.htm"); });
  connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
  connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
  resize(720, 560);
}

// Looks for contents/contents.htm first in a help folder beside the program and then in
// ../share/kelvaris/help relative to it. If neither has the file, it returns the first path, and
// ShowTopic then reports the topic as not found.
QString HelpWindow::HelpFolder() {
  const QDir program(QCoreApplication::applicationDirPath());
  const QString candidates[] = {program.filePath(QStringLiteral("help")),
                                program.filePath(QStringLiteral("../share/kelvaris/help"))};
  for (const QString& folder : candidates) {
    if (QFileInfo(QDir(folder).filePath(QStringLiteral("contents/contents.htm"))).isFile())
      return QDir::cleanPath(folder);
  }
  return QDir::cleanPath(candidates[0]);
}

// Splits off any "#anchor", strips leading slashes and loads the file if it exists. E.g.
// "/ref/fit.htm#limits" loads folder/ref/fit.htm with fragment "limits".
void HelpWindow::ShowTopic(const QString& folder, const std::string& topic) {
  folder_ = folder;
  QString relative = PathToQString(topic);
  QString anchor;
  if (const qsizetype hash = relative.indexOf(u'#'); hash >= 0) {
    anchor = relative.mid(hash + 1);
    relative.truncate(hash);
  }
  while (relative.startsWith(u'/')) relative.remove(0, 1);
  const QString path = QDir(folder).filePath(relative);
  if (!relative.isEmpty() && QFileInfo(path).isFile()) {
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    if (!anchor.isEmpty()) url.setFragment(anchor);
    browser_->setSource(url);
  } else {
    // An empty or missing topic shows a plain message naming the topic as given, anchor included.
    browser_->setPlainText(QStringLiteral("Help topic not found: ") + PathToQString(topic));
  }
  // The window is shown and raised on every call, whether or not the topic was found.
  show();
  raise();
  activateWindow();
}

}  // namespace kelvaris::qt
