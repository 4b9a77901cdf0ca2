/*
 * Drives the DMSO solvent correction on a twelve-curve run. Sample rows are typed as "dmso"
 * standards or "1uM" samples and a reference flow cell is chosen; picking a fit on the Dmso page
 * then builds the solvent stage, so the tests set the reference before the mode. The fixture loads
 * the run, runs the chain from the raw stage and refreshes the data page before each test. The
 * tests check the fitted line and corrected responses, rejecting standards on the graph, keeping a
 * user-set injection end, switching off without a reference, and the messages for missing
 * standards or unusable files.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "app/application.h"
#include "platform/headless_window_system.h"
#include "platform/recording_canvas.h"
#include "test_support.h"

namespace kelvaris {
namespace {

class SolventPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(form().Load({.paths = {dir.Write("run.txt", test::SolventRunText())}}).loaded);
    // Every test expects the twelve raw curves this run gives.
    ASSERT_EQ(e().Stage(stRaw).CurveCount, 12);
    form().RunChain(stRaw);
    form().RefreshDataPage();
  }
  TMainForm& form() { return *app.MainForm; }
  TExperiment& e() { return form().Experiment; }
  void Type(int col, int row, const std::string& text) {
    ASSERT_TRUE(test::TypeIntoCell(form().SampleGrid, col, row, text));
  }

  test::TempDir dir;
  HeadlessWindowSystem ws;
  TApplication app{ws, {}, ""};
};

// Rows 1 to 3 become standards and rows 4 to 6 samples. With a reference and a window of 15 to 25
// s, the linear fit gives intercept 0.5 and slope 0.1 on the third ligand. Corrected curves of
// injection 4 onward must read 2 at 20 s.
TEST_F(SolventPageTest, TheStandardsGiveALineThatIsTakenOffTheSamples) {
  for (int row = 1; row <= 3; ++row) Type(1, row, "dmso");
  for (int row = 4; row <= 6; ++row) Type(1, row, "1uM");
  ASSERT_TRUE(form().Pages.UserSelect(pgReference));
  form().ReferenceCombo.UserSelect(1);
  ASSERT_TRUE(e().StageExists(stReference));
  ASSERT_TRUE(form().Pages.UserSelect(pgDmso));
  form().StartDMSOBox.UserSetText("15");
  form().StopDMSOBox.UserSetText("25");
  form().InjEndBox.UserSetText("35");
  form().DMSOGroup.UserSelect(1);  // "Linear fit"
  EXPECT_EQ(form().Pages.PageAt(pgDmso).caption, "DMSO");
  // If the stage is missing, the last message shown is printed to say why.
  ASSERT_TRUE(e().StageExists(stSolvent)) << (ws.Messages().empty() ? "" : ws.Messages().back().text);
  ASSERT_EQ(e().Ligands.size(), 3u);
  const std::vector<double>& line = e().Ligands[2].Coefficients;
  ASSERT_EQ(line.size(), 2u);
  EXPECT_NEAR(line[0], 0.5, 1e-9);
  EXPECT_NEAR(line[1], 0.1, 1e-9);
  const TCurveSet& corrected = e().Stage(stSolvent);
  for (int c = 0; c < corrected.CurveCount; ++c) {
    const TCurveInfo& info = e().CurveInfo[static_cast<std::size_t>(corrected.SourceCurve[static_cast<std::size_t>(c)])];
    // Curves from injections below 4 are skipped; only the rest are checked at 20 s.
    if (info.Injection < 4) continue;
    const double* t = corrected.TimeOf(c);
    for (int k = 0; k < corrected.PointCount[static_cast<std::size_t>(c)]; ++k)
      if (t[k] == 20) {
        EXPECT_NEAR(corrected.ResponseOf(c)[k], 2, 1e-9) << "injection " << info.Injection;
      }
  }

  // The standard graph: the mouse finds a standard and names its sample,
  // a double click rejects it and the line is fitted without it.
  RecordingCanvas canvas(400, 300);
  form().StandardGraph.SetSize(400, 300);
  form().PaintStandardGraph(canvas);
  const auto& markers = form().StandardGraph.Markers();
  ASSERT_EQ(markers.size(), 3u);
  // The pointer is placed a couple of pixels off the first marker, and the hint must still name
  // that standard.
  form().StandardGraphMouseMove(markers[0].x + 2, markers[0].y + 1);
  EXPECT_EQ(form().StandardGraphHint, "Sample A1 Fc2");
  form().StandardGraphDblClick();
  ASSERT_EQ(e().Ligands[2].Standards.size(), 3u);
  EXPECT_TRUE(e().Ligands[2].Standards[0].Rejected);
  // With one standard rejected the slope is still 0.1, because the other two lie on the same line.
  EXPECT_NEAR(e().Ligands[2].Coefficients[1], 0.1, 1e-9) << "the two others still give the line";
  form().PaintStandardGraph(canvas);
  // The graph is repainted first, so the second hit uses markers from the current paint.
  form().StandardGraphMouseMove(markers[0].x, markers[0].y);
  form().StandardGraphDblClick();
  EXPECT_FALSE(e().Ligands[2].Standards[0].Rejected) << "a second double click brings it back";
}

// The response a stage gives curve `raw` at time t.
double ResponseAt(const TExperiment& e, int stage, int raw, double t) {
  const TCurveSet& set = e.Stage(stage);
  for (int c = 0; c < set.CurveCount; ++c) {
    if (set.SourceCurve[static_cast<std::size_t>(c)] != raw) continue;
    for (int k = 0; k < set.PointCount[static_cast<std::size_t>(c)]; ++k)
      if (set.TimeOf(c)[k] == t) return set.ResponseOf(c)[k];
  }
  ADD_FAILURE() << "no point at " << t << " s on curve " << raw;
  return 0;
}

// The end is set twice, once by typing 35 and once by dragging a marker to 33. After each, two
// full chain runs follow; the box must keep the user's value, and the correction must stop at that
// time.
TEST_F(SolventPageTest, AnInjectionEndTheUserSetIsNeverReplacedByADefault) {
  // The Ref stage used to rewrite the shared box with the middle of the data
  // (20 s) on every run and the solvent window with its own default (30 s),
  // since typing on the Dmso page set neither stage's flag.
  for (int row = 1; row <= 3; ++row) Type(1, row, "dmso");
  for (int row = 4; row <= 6; ++row) Type(1, row, "1uM");
  ASSERT_TRUE(form().Pages.UserSelect(pgReference));
  form().ReferenceCombo.UserSelect(1);
  ASSERT_TRUE(form().Pages.UserSelect(pgDmso));
  form().DMSOGroup.UserSelect(1);  // "Linear fit"
  ASSERT_TRUE(e().Switches.Solvent);
  const int injection4Fc2 = 7;
  const struct {
    const char* box;
    std::function<void()> edit;
  } edits[] = {
      {"35", [this] { form().InjEndBox.UserSetText("35"); }},
      {"33.00", [this] { form().FromPlot.OnEndChange(form().FromPlot, 33); }},  // a dragged marker
  };
  for (const auto& [end, edit] : edits) {
    edit();
    form().DespikeAction.Click();  // a run through every stage
    form().DespikeAction.Click();
    EXPECT_EQ(form().InjEndBox.Text(), end);
    ASSERT_TRUE(e().StageExists(stSolvent)) << end;
    // Up to the end the correction (0.5 + 0.1 x 4 RU) comes off; after it, not.
    EXPECT_NEAR(ResponseAt(e(), stSolvent, injection4Fc2, 32) - ResponseAt(e(), stReference, injection4Fc2, 32), -0.9,
                1e-9)
        << end;
    // At 36 s, past both ends, the solvent stage must equal the reference stage exactly.
    EXPECT_EQ(ResponseAt(e(), stSolvent, injection4Fc2, 36), ResponseAt(e(), stReference, injection4Fc2, 36)) << end;
  }
}

// Choosing no reference turns the correction off and removes its stage. It also resets the mode to
// 0 and the caption from "DMSO" to "Dmso". Choosing a reference and the fit again brings both
// back.
TEST_F(SolventPageTest, NoReferenceSwitchesTheCorrectionOffVisibly) {
  for (int row = 1; row <= 3; ++row) Type(1, row, "dmso");
  ASSERT_TRUE(form().Pages.UserSelect(pgReference));
  form().ReferenceCombo.UserSelect(1);
  ASSERT_TRUE(form().Pages.UserSelect(pgDmso));
  form().DMSOGroup.UserSelect(1);
  ASSERT_TRUE(e().StageExists(stSolvent));
  ASSERT_TRUE(form().Pages.UserSelect(pgReference));
  form().ReferenceCombo.UserSelect(0);  // "None"
  EXPECT_FALSE(e().Switches.Solvent);
  EXPECT_FALSE(e().StageExists(stSolvent));
  EXPECT_EQ(form().DMSOGroup.ItemIndex(), 0) << "the page shows the mode that is in use";
  EXPECT_EQ(form().Pages.PageAt(pgDmso).caption, "Dmso");
  // Choosing the fit again switches it back on.
  form().ReferenceCombo.UserSelect(1);
  ASSERT_TRUE(form().Pages.UserSelect(pgDmso));
  form().DMSOGroup.UserSelect(1);
  EXPECT_TRUE(e().Switches.Solvent);
  EXPECT_TRUE(e().StageExists(stSolvent));
}

// A standards file that cannot be used is named in the message, with the
// reason it could not be opened.
TEST_F(SolventPageTest, AStandardsFileThatCannotBeUsedIsNamed) {
  for (int row = 1; row <= 3; ++row) Type(1, row, "dmso");
  ASSERT_TRUE(form().Pages.UserSelect(pgReference));
  form().ReferenceCombo.UserSelect(1);
  ASSERT_TRUE(form().Pages.UserSelect(pgDmso));
  // The first path does not exist; the second is the run file, which holds no standards. Each must
  // give one message naming the file, and each must leave the correction off.
  struct Case {
    std::string path, message;
  } cases[] = {
      {dir.Path() + "/gone.kvx", "Could not open standards file\n" + dir.Path() + "/gone.kvx\nThe file does not exist."},
      {dir.Path() + "/run.txt", "No DMSO standards in that file\n" + dir.Path() + "/run.txt"},
  };
  for (const Case& c : cases) {
    OpenDialogResult chosen;
    chosen.outcome = DialogOutcome::Accepted;
    chosen.path = c.path;
    ws.QueueOpenResult(chosen);
    ws.ClearMessages();
    form().DMSOFileButtonClick();
    ASSERT_EQ(ws.Messages().size(), 1u) << c.path;
    EXPECT_EQ(ws.Messages()[0].text, c.message);
    EXPECT_FALSE(e().Switches.Solvent) << c.path;
  }
}

// Without standards the fit is refused with a DMSO Error and the mode falls back to 0. With
// standards but no reference, mode 2 is refused with its own message and the correction stays off.
TEST_F(SolventPageTest, TheModeNeedsStandardsAndAReference) {
  ASSERT_TRUE(form().Pages.UserSelect(pgDmso));
  form().DMSOGroup.UserSelect(1);
  ASSERT_FALSE(ws.Messages().empty());
  EXPECT_EQ(ws.Messages().back().caption, "DMSO Error");
  EXPECT_EQ(ws.Messages().back().text, "Not enough dmso standards found\nCheck concentration entries on Data page");
  EXPECT_EQ(form().DMSOGroup.ItemIndex(), 0);
  EXPECT_EQ(form().Pages.PageAt(pgDmso).caption, "Dmso");

  ASSERT_TRUE(form().Pages.UserSelect(pgScheme));
  for (int row = 1; row <= 3; ++row) Type(1, row, "dmso");
  ASSERT_TRUE(form().Pages.UserSelect(pgDmso));
  form().DMSOGroup.UserSelect(2);
  EXPECT_EQ(ws.Messages().back().text, "You must first select a reference flow cell");
  EXPECT_FALSE(e().Switches.Solvent);
}

}  // namespace
}  // namespace kelvaris
