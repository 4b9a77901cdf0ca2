// The bundled example analysed from loading to the kinetic fit, with a
// picture of every page. KELVARIS_SCREENSHOTS names a folder to save the
// pictures in (NN_Caption.png), to look at them; without it the test still
// walks the pages and checks that each one shows its content.
#include <gtest/gtest.h>

#include <QDir>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "app/application.h"
#include "model/numbers.h"
#include "qt/kinetics_windows.h"
#include "qt/main_window.h"
#include "qt/qt_window_system.h"
#include "synthetic_run.h"

namespace kelvaris::qt {
namespace {

// The real window system, but messages are collected, not shown.
class QuietWindowSystem : public QtWindowSystem {
 public:
  std::vector<std::string> messages;
  MsgResult MessageBox(const std::string& text, const std::string&, MsgButtons, MsgIcon) override {
    messages.push_back(text);
    return MsgResult::Yes;
  }
};

// Distinct colours in a sample of the image: a page that drew nothing has
// only its background.
int ColourCount(const QImage& image) {
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); y += 3)
    for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
  return colours.size();
}

TEST(WindowScreenshots, EveryPageOfTheAnalysedExample) {
  QuietWindowSystem ws;
  TApplication app{ws, {}, ""};
  MainWindow window{*app.MainForm};
  ws.SetDialogParent(&window);
  FitProgressWindow progress(*app.FitProgDialog, &window);
  ws.RegisterModal(app.FitProgDialog->Form.Name(), [&progress] { return progress.Run(); });
  window.resize(1100, 720);
  TMainForm& form = *app.MainForm;
  form.Form.SetVisible(true);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  const QString folder = qEnvironmentVariable("KELVARIS_SCREENSHOTS");
  auto shoot = [&](const QString& name) {
    QApplication::processEvents();
    QTest::qWait(30);
    const QImage image = window.grab().toImage();
    if (!folder.isEmpty()) image.save(QDir(folder).filePath(name + ".png"));
    return image;
  };
  shoot("00_Empty");

  form.Merge = false;
  ASSERT_TRUE(form.Load({.paths = {std::string(KELVARIS_SOURCE_DIR) + "/examples/demo_run.txt"}, .replay = true}).loaded);
  // The example is the generator's standard run: a two-fold series from 1 uM, the last a blank.
  const synth::RunShape shape;
  for (int k = 0; k < shape.curves; ++k)
    form.SampleGrid.SetCell(1, k + 1, FormatNumber("", synth::ConcentrationOf(shape, k) * 1e9) + "nM");
  form.Experiment.SampleTableEdited = true;

  auto select = [&](int page) {
    EXPECT_TRUE(form.Pages.UserSelect(page)) << page;
    QApplication::processEvents();
  };
  select(pgZero);
  form.StartZeroBox.UserSetText("10");
  form.StopZeroBox.UserSetText("19");
  form.ZeroCheck.UserClick();
  select(pgBlank);
  form.BlankGroup.UserSelect(1);
  select(pgBound);
  form.StartBoundBox.UserSetText("70");
  form.StopBoundBox.UserSetText("78");
  form.BoundCheck.UserClick();
  select(pgFit);
  form.FitCheck.UserClick();
  select(pgKinetics);
  form.KinkakdButton.UserClick();
  form.StartKinBox.UserSetText("20");
  form.EndKinBox.UserSetText("80");
  QTimer::singleShot(20000, &progress, [&progress] { progress.done(QDialog::Rejected); });
  // Fit is enabled by the idle step once the flow cell has a model; a busy
  // machine may not have reached it yet.
  form.ApplicationIdle();
  form.FitButton.Click();
  EXPECT_EQ(form.KineticStatusText(1), "Fit OK");
  EXPECT_TRUE(form.Experiment.StageExists(stBound));
  // The intervals of both fits, so that their tables show.
  form.IntervalsButton.Click();
  EXPECT_TRUE(form.KinIntervalGrid.Visible());
  select(pgFit);
  form.AffinityIntervalsButton.Click();
  EXPECT_TRUE(form.AffinityIntervalGrid.Visible());

  auto* pages = window.findChild<QTabWidget*>("PageControl");
  ASSERT_NE(pages, nullptr);
  for (int page = 0; page < pages->count(); ++page) {
    select(page);
    ASSERT_EQ(pages->currentIndex(), page);
    const QString caption = pages->tabText(page);
    const QImage image = shoot(QString("%1_%2").arg(page + 1, 2, 10, QChar('0')).arg(caption));
    EXPECT_GT(ColourCount(image), 40) << caption.toStdString() << " looks empty";
  }
  for (const std::string& message : ws.messages) ADD_FAILURE() << "message: " << message;
}

}  // namespace
}  // namespace kelvaris::qt
