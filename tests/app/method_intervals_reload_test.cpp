// The intervals held for the fits go into a method file and come back
// with it, after the replay that restores the fits they belong to.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "analysed_form.h"
#include "app/application.h"
#include "cli/json_summary.h"
#include "platform/headless_window_system.h"
#include "synthetic_run.h"
#include "test_support.h"

namespace kelvaris {
namespace {

using nlohmann::ordered_json;

// Every field is compared exactly, doubles included, so the intervals read back must equal the
// held ones bit for bit; any rounding in the file or a recomputation on loading fails here.
void ExpectSameIntervals(const FitIntervals& got, const FitIntervals& want) {
  EXPECT_EQ(got.complete, want.complete);
  EXPECT_EQ(got.points, want.points);
  EXPECT_EQ(got.free, want.free);
  EXPECT_EQ(got.ssrMin, want.ssrMin);
  EXPECT_EQ(got.level, want.level);
  // Asserted first so that indexing got.parameters by want's positions never runs past got's end
  // when the counts differ.
  ASSERT_EQ(got.parameters.size(), want.parameters.size());
  for (std::size_t k = 0; k < want.parameters.size(); ++k) {
    const ParameterInterval &g = got.parameters[k], &w = want.parameters[k];
    EXPECT_EQ(g.name, w.name);
    EXPECT_EQ(g.owner, w.owner) << w.name;
    EXPECT_EQ(g.value, w.value) << w.name;
    EXPECT_EQ(g.lower.value, w.lower.value) << w.name;
    EXPECT_EQ(g.lower.open, w.lower.open) << w.name;
    EXPECT_EQ(g.upper.value, w.upper.value) << w.name;
    EXPECT_EQ(g.upper.open, w.upper.open) << w.name;
  }
}

// The "intervals" of every entry of the summary's lists, in order; null
// for an entry without them.
ordered_json IntervalsOf(const ordered_json& summary) {
  // Each list gets an array even when the summary lacks it, so a missing list and an empty one
  // compare equal, and two summaries match only if the same entries appear in the same order.
  ordered_json out = ordered_json::object();
  for (const char* list : {"kinetics", "affinity", "affinity_flow_cells"}) {
    ordered_json& kept = out[list] = ordered_json::array();
    if (!summary.contains(list)) continue;
    // A null stands in for an entry without intervals so the later entries keep their positions
    // instead of shifting up.
    for (const ordered_json& entry : summary[list])
      kept.push_back(entry.contains("intervals") ? entry["intervals"] : ordered_json(nullptr));
  }
  return out;
}

// A window whose fit's window runs the fit at its first paint and closes
// itself.
struct Window {
  Window() {
    // Done in the body because ws and app are already built by then; ws is declared before app, so
    // it exists when app's initializer takes it.
    test::LetFitWindowsRun(ws, app);
  }
  TMainForm& form() { return *app.MainForm; }
  HeadlessWindowSystem ws;
  TApplication app{ws, {}, ""};
};

// The method of `from` with its curves, loaded into a fresh window.
std::unique_ptr<Window> Reloaded(TMainForm& from, const test::TempDir& dir) {
  const std::string path = dir.Path() + "/m.kvx";
  EXPECT_TRUE(from.WriteMethodFile(path, true, false));
  // A fresh window, so whatever the reloaded analysis holds can only have come from the file.
  auto again = std::make_unique<Window>();
  again->form().LoadDroppedFile(path);
  return again;
}

TEST(MethodIntervalsReloadTest, KineticIntervalsComeBackWithTheFit) {
  Window w;
  test::TempDir dir;
  synth::RunShape shape;
  ASSERT_TRUE(w.form().Load({.paths = {dir.Write("run.txt", synth::HeaderlessText(shape))}}).loaded);
  ASSERT_TRUE(test::Analyse(w.form(), {.samples = test::GeneratedSamples(shape),
                                       .kinetics = test::KineticSteps{.run = test::KineticRun::Fit}}));
  const std::string without = w.form().MethodText(true, false);
  // Guards the other direction: nothing about intervals is written until they are held, so their
  // presence after the click comes from the Intervals button.
  EXPECT_EQ(without.find("Intervals"), std::string::npos) << "no intervals held, none written";
  w.form().IntervalsButton.Click();
  const FitIntervals* held = w.form().HeldKineticIntervals().Of(1);
  ASSERT_NE(held, nullptr);
  // Taken before the reload as the reference that the reloaded window's summary must equal.
  const ordered_json before = IntervalsOf(BuildSummary(w.form(), w.ws, {}));

  const std::unique_ptr<Window> again = Reloaded(w.form(), dir);
  // The fit must have been replayed on loading; the intervals belong to it and come back only
  // after it.
  EXPECT_EQ(again->form().KineticStatusText(1), "Fit OK");
  const FitIntervals* back = again->form().HeldKineticIntervals().Of(1);
  ASSERT_NE(back, nullptr);
  ExpectSameIntervals(*back, *held);
  EXPECT_EQ(IntervalsOf(BuildSummary(again->form(), again->ws, {})), before);
  // The page shows them as it did.
  ASSERT_TRUE(again->form().Pages.UserSelect(pgKinetics));
  EXPECT_TRUE(again->form().KinIntervalGrid.Visible());
  // Compares the grid's contents as the summary reports them, not only that it is shown.
  EXPECT_EQ(BuildSummary(again->form(), again->ws, {})["grids"]["KinIntervalGrid"],
            BuildSummary(w.form(), w.ws, {})["grids"]["KinIntervalGrid"]);

  again->form().FitButton.Click();
  // A new fit makes the reloaded intervals stale, so they are dropped as they would be for
  // intervals computed in this session.
  EXPECT_EQ(again->form().HeldKineticIntervals().Of(1), nullptr) << "a refit still drops them";
}

TEST(MethodIntervalsReloadTest, AffinityIntervalsComeBackWithTheFit) {
  Window w;
  test::TempDir dir;
  ASSERT_TRUE(test::LoadAnalysed(
      w.form(), dir.Write("run.txt", test::IsothermRunText()),
      {.samples = test::IsothermSamples(), .referenceCell = 1, .bound = test::StageWindow{"15", "25"}}));
  ASSERT_TRUE(w.form().Pages.UserSelect(pgFit));
  ASSERT_TRUE(w.form().FitFcTab.UserSelect(1));
  w.form().FitCheck.UserClick();
  w.form().AffinityIntervalsButton.Click();
  // The intervals are held under 2 although tab 1 was selected; the reload is checked under the
  // same key.
  const FitIntervals* held = w.form().HeldAffinityIntervals().Of(2);
  ASSERT_NE(held, nullptr);
  const ordered_json before = IntervalsOf(BuildSummary(w.form(), w.ws, {}));
  // Without this, a summary with no affinity intervals would compare equal after the reload with
  // nulls on both sides.
  ASSERT_FALSE(before["affinity"][0].is_null());

  const std::unique_ptr<Window> again = Reloaded(w.form(), dir);
  const FitIntervals* back = again->form().HeldAffinityIntervals().Of(2);
  ASSERT_NE(back, nullptr);
  ExpectSameIntervals(*back, *held);
  EXPECT_EQ(IntervalsOf(BuildSummary(again->form(), again->ws, {})), before);
  ASSERT_TRUE(again->form().Pages.UserSelect(pgFit));
  ASSERT_TRUE(again->form().FitFcTab.UserSelect(1));
  EXPECT_TRUE(again->form().AffinityIntervalGrid.Visible());
  EXPECT_EQ(BuildSummary(again->form(), again->ws, {})["grids"]["AffinityIntervalGrid"],
            BuildSummary(w.form(), w.ws, {})["grids"]["AffinityIntervalGrid"]);
}

}  // namespace
}  // namespace kelvaris
