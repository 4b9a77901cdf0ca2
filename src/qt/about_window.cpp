/*
 * Builds the about dialog from its TAboutDialog model. Captions for the version, the build label
 * and the two buttons come from the model's controls, and the licence text comes from
 * TAboutDialog::LicenceText. OK closes the dialog as accepted, while Help is passed to the model's
 * HelpButton and leaves the dialog open. Run calls the model's FormShow before the modal loop
 * starts.
 */
#include "qt/about_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "qt/qt_text.h"
#include "qt/tool_images.h"

namespace kelvaris::qt {

AboutWindow::AboutWindow(TAboutDialog& model, QWidget* parent) : QDialog(parent), model_(model) {
  setObjectName(ToQString(model.Form.Name()));
  setWindowTitle(ToQString(model.Form.Caption()));
  auto* layout = new QVBoxLayout(this);

  auto* head = new QHBoxLayout();
  auto* picture = new QLabel(this);
  // The icon is drawn at twice the tool image size in each direction.
  picture->setPixmap(ToolIcon(18).pixmap(QSize(kToolImageWidth * 2, kToolImageHeight * 2)));
  head->addWidget(picture, 0, Qt::AlignTop);
  auto* titles = new QVBoxLayout();
  auto* version = new QLabel(ToQString(model.VersionLabel.Caption()), this);
  version->setObjectName("VersionLabel");
  QFont big = version->font();
  // The version line uses the label's own font, enlarged 1.6 times and set to bold.
  big.setPointSizeF(big.pointSizeF() * 1.6);
  big.setBold(true);
  version->setFont(big);
  auto* build = new QLabel(ToQString(model.BuildLabel.Caption()), this);
  build->setObjectName("BuildLabel");
  auto* purpose = new QLabel("Analysis of biosensor binding runs: sensorgrams, affinity and kinetic fits.", this);
  purpose->setWordWrap(true);
  titles->addWidget(version);
  titles->addWidget(build);
  titles->addWidget(purpose);
  head->addLayout(titles, 1);
  layout->addLayout(head);

  auto* licences = new QPlainTextEdit(this);
  licences->setObjectName("LicenceText");
  licences->setReadOnly(true);
  licences->setPlainText(ToQString(TAboutDialog::LicenceText()));
  // Stretch factor 1 gives the licence box all the spare height when the dialog grows.
  layout->addWidget(licences, 1);

  auto* buttons = new QHBoxLayout();
  auto* ok = new QPushButton(ToQString(model.OKButton.Caption()), this);
  ok->setObjectName("OKButton");
  ok->setDefault(true);
  auto* help = new QPushButton(ToQString(model.HelpButton.Caption()), this);
  help->setObjectName("HelpButton");
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(help);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] { accept(); });
  connect(help, &QPushButton::clicked, this, [this] { model_.HelpButton.Click(); });
  resize(520, 400);
}

ModalResult AboutWindow::Run() {
  model_.FormShow();
  // Any result other than Accepted gives Cancel. This includes closing the window by its frame.
  return exec() == QDialog::Accepted ? ModalResult::Ok : ModalResult::Cancel;
}

}  // namespace kelvaris::qt
