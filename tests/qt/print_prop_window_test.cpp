/*
 * Checks the Qt print-options window against its TPrintPropDialog model. The window's Run is
 * registered as the modal runner for the model's form name, so ws.ShowModal(model.Form) opens the
 * Qt window. Because ShowModal blocks, each user action is queued with QTimer::singleShot(0) and
 * runs inside the modal loop. The checks cover widget clicks reaching the model, the closing
 * button setting both the modal result and LastOutcome, and choices staying after a cancel.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "app/print_prop_dialog.h"
#include "qt/print_prop_window.h"
#include "qt/qt_window_system.h"

namespace kelvaris::qt {
namespace {

TEST(PrintPropWindowTest, ThePagesWorkTheModelAndTheButtonsSayHowItClosed) {
  QtWindowSystem ws;
  TPrintPropDialog model;
  PrintPropWindow window(model, nullptr);
  // From here on, showing the model's form modally runs this Qt window.
  ws.RegisterModal(model.Form.Name(), [&window] { return window.Run(); });
  auto* tabs = window.findChild<QTabWidget*>("PrintPages");
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->count(), 3);
  EXPECT_EQ(tabs->tabText(2), "Experiment");

  // The user ticks the result page, picks 80 % and writes a note, then
  // saves the report as a PDF.
  QTimer::singleShot(0, &window, [&window] {
    window.findChild<QCheckBox*>("PrintGraphCheck")->click();
    window.findChild<QRadioButton*>("Scale80Button")->click();
    window.findChild<QPlainTextEdit*>("ExperimentText")->setPlainText("Temp: 25\nChip 7");
    QTest::mouseClick(window.findChild<QPushButton*>("PdfButton"), Qt::LeftButton);
  });
  // The PDF button closes the window with Ok and records poPdf as the outcome.
  EXPECT_EQ(ws.ShowModal(model.Form), ModalResult::Ok);
  EXPECT_EQ(model.LastOutcome(), TPrintPropDialog::poPdf);
  EXPECT_TRUE(model.PrintGraphCheck.Checked());
  // With the result page ticked, the scale choice is available.
  EXPECT_TRUE(model.ScaleCheck.Enabled());
  EXPECT_TRUE(model.Scale80Button.Checked());
  EXPECT_FALSE(model.Scale100Button.Checked());
  EXPECT_EQ(model.ExperimentText.Text(), "Temp: 25\nChip 7");

  QTimer::singleShot(0, &window, [&window] {
    QTest::mouseClick(window.findChild<QPushButton*>("CancelButton"), Qt::LeftButton);
  });
  // Cancel closes with Cancel and records poCancel.
  EXPECT_EQ(ws.ShowModal(model.Form), ModalResult::Cancel);
  EXPECT_EQ(model.LastOutcome(), TPrintPropDialog::poCancel);
  EXPECT_TRUE(model.Scale80Button.Checked()) << "the choices stay";
  EXPECT_EQ(window.findChild<QPushButton*>("PrintOKButton")->text(), "Print");
  EXPECT_EQ(window.findChild<QPushButton*>("PdfButton")->text(), "Save as PDF...");
}

}  // namespace
}  // namespace kelvaris::qt
