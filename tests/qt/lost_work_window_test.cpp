// Work in the real window is not lost: replacing a run that has changes no
// method holds asks first, and Save method says where it saved. The boxes
// and the save dialog are photographed when KELVARIS_SCREENSHOTS names a
// folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/application.h"
#include "qt/file_dialogs.h"
#include "qt/main_window.h"
#include "qt/qt_text.h"
#include "qt/qt_window_system.h"
#include "qt_test_support.h"

namespace kelvaris::qt {
namespace {

void Shoot(QWidget* widget, const char* name) {
  const QString folder = qEnvironmentVariable("KELVARIS_SCREENSHOTS");
  if (!folder.isEmpty()) widget->grab().save(QDir(folder).filePath(QString::fromLatin1(name)));
}

// Answers the next message box with `button` once it shows; its text is
// kept in `text`.
void Answer(QMessageBox::StandardButton button, QString& text, const char* shot) {
  test::WhenShown<QMessageBox>([&text, button, shot](QMessageBox* box) {
    text = box->text();
    Shoot(box, shot);
    box->button(button)->click();
  });
}

TEST(LostWorkWindow, ReplacingChangedWorkAsksAndSaveMethodSaysWhere) {
  QTemporaryDir dir;
  const std::string folder = PathFromQString(dir.path());
  ASSERT_TRUE(QFile::copy(QStringLiteral(KELVARIS_SOURCE_DIR "/examples/demo_run.txt"), dir.filePath("demo_run.txt")));
  ASSERT_TRUE(QFile::copy(QStringLiteral(KELVARIS_SOURCE_DIR "/examples/demo_run.txt"), dir.filePath("other.txt")));
  QtWindowSystem ws;
  TApplication app(ws, {}, "");
  MainWindow window(*app.MainForm);
  ws.SetDialogParent(&window);
  window.resize(1100, 720);
  TMainForm& form = *app.MainForm;
  form.Form.SetVisible(true);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  form.LoadOneFile(folder + "/demo_run.txt");
  ASSERT_TRUE(form.Experiment.DataLoaded);
  ASSERT_TRUE(form.Pages.UserSelect(pgZero));
  form.ZeroCheck.UserClick();

  QString question;
  Answer(QMessageBox::No, question, "replace_question.png");
  form.LoadDroppedFile(folder + "/other.txt");
  EXPECT_EQ(question.toStdString(),
            "The analysis has changes that have not been saved.\nDo you want to load other.txt and lose them?");
  EXPECT_EQ(form.DataFilePath, folder + "/demo_run.txt");
  EXPECT_TRUE(form.ZeroCheck.Checked());

  // The dialog opens in the run's folder; a plain name saves there.
  QString saved;
  test::WhenShown<OptionsFileDialog>([](OptionsFileDialog* dialog) {
    Shoot(dialog, "save_method_dialog_in_the_run_folder.png");
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("plain"));
    QMetaObject::invokeMethod(dialog, "accept");
  });
  Answer(QMessageBox::Ok, saved, "method_saved.png");
  form.SaveMethodButtonClick();
  EXPECT_EQ(saved.toStdString(), "Method saved as\n" + folder + "/plain.kvx");
  EXPECT_TRUE(QFile::exists(dir.filePath("plain.kvx")));

  // Saved, nothing is lost: the drop loads without a question.
  form.LoadDroppedFile(folder + "/other.txt");
  EXPECT_EQ(form.DataFilePath, folder + "/other.txt");

  // A file that cannot be read is named, with the reason.
  QString failure;
  Answer(QMessageBox::Ok, failure, "load_error.png");
  form.LoadDroppedFile(folder + "/gone.txt");
  EXPECT_EQ(failure.toStdString(), "Unable to open file\n" + folder + "/gone.txt\nThe file does not exist.");
  EXPECT_EQ(form.DataFilePath, folder + "/other.txt");
}

}  // namespace
}  // namespace kelvaris::qt
