// The Intervals buttons of the Affinity and Kinetics pages: the intervals
// they compute stay with the fit until it changes, and the JSON summary
// gives them and the fit's checks as the core computes them.
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "analysed_form.h"
#include "analysis/affinity_intervals.h"
#include "analysis/entry_checks.h"
#include "analysis/kinetic_intervals.h"
#include "analysis/kinetic_stage.h"
#include "app/application.h"
#include "cli/json_summary.h"
#include "platform/headless_window_system.h"
#include "synthetic_run.h"
#include "test_support.h"

namespace kelvaris {
namespace {

using nlohmann::ordered_json;

// [lower, upper] as the summary gives a computed interval.
ordered_json Pair(const ParameterInterval& p) {
  auto side = [](const IntervalSide& s) { return s.open ? ordered_json(nullptr) : ordered_json(s.value); };
  return {side(p.lower), side(p.upper)};
}

void ExpectBracketsItsValue(const FitIntervals& intervals) {
  ASSERT_FALSE(intervals.parameters.empty());
  for (const ParameterInterval& p : intervals.parameters) {
    if (!p.lower.open) EXPECT_LT(p.lower.value, p.value) << p.name << " of " << p.owner;
    if (!p.upper.open) EXPECT_GT(p.upper.value, p.value) << p.name << " of " << p.owner;
  }
}

// The generated noisy 1:1 run fitted on the Kinetics page.
class KineticIntervalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fit's window runs the fit at its first paint and closes itself.
    ws.OnShowModal = [this](Panel& form) {
      TDialogWindow* dialog = app.DialogOf(form);
      if (!dialog) return ModalResult::Cancel;
      dialog->FormShow();
      dialog->FormPaint();
      if (!dialog->ClosedItself()) app.FitProgDialog->StopButton.Click();
      return ModalResult::Ok;
    };
    ASSERT_TRUE(form().Load({.paths = {dir.Write("run.txt", synth::HeaderlessText(shape))}}).loaded);
    ASSERT_TRUE(test::Analyse(form(), {.samples = test::GeneratedSamples(shape),
                                       .kinetics = test::KineticSteps{.run = test::KineticRun::Fit}}));
    ASSERT_EQ(form().KineticStatusText(1), "Fit OK");
  }
  TMainForm& form() { return *app.MainForm; }
  ordered_json Summary() { return BuildSummary(form(), ws, {}); }

  synth::RunShape shape;
  test::TempDir dir;
  HeadlessWindowSystem ws;
  TApplication app{ws, {}, ""};
};

TEST_F(KineticIntervalsTest, TheButtonKeepsTheFlowCellsIntervalsUntilARefit) {
  form().IntervalsButton.Click();
  const FitIntervals* held = form().HeldKineticIntervals().Of(1);
  ASSERT_NE(held, nullptr);
  EXPECT_TRUE(held->complete);
  ExpectBracketsItsValue(*held);
  for (const char* name : {"ka", "kd", "rmax", "KD"}) {
    const auto it = std::find_if(held->parameters.begin(), held->parameters.end(),
                                 [&](const ParameterInterval& p) { return p.name == name; });
    ASSERT_NE(it, held->parameters.end()) << name;
    EXPECT_FALSE(it->lower.open || it->upper.open) << name << ": a noisy run of eight curves determines it";
  }
  EXPECT_FALSE(form().Controls.Find("IntervalsButton")->Caption().empty());

  form().FitButton.Click();
  EXPECT_EQ(form().HeldKineticIntervals().Of(1), nullptr) << "a refit drops them";
  const ordered_json summary = Summary();
  for (const auto& k : summary["kinetics"]) EXPECT_FALSE(k.contains("intervals"));
}

TEST_F(KineticIntervalsTest, TheSummaryGivesTheCoresIntervalsAndChecksBesideTheParams) {
  const ordered_json before = Summary();
  for (const auto& k : before["kinetics"]) EXPECT_FALSE(k.contains("intervals")) << "none computed yet";
  form().IntervalsButton.Click();
  const FitIntervals direct = FlowCellKineticIntervals(form().Experiment, 1, form().KineticFitControl, {});
  const ordered_json after = Summary();
  ASSERT_EQ(after["kinetics"].size(), before["kinetics"].size());
  for (std::size_t i = 0; i < after["kinetics"].size(); ++i) {
    ordered_json k = after["kinetics"][i];
    const int raw = k["source"];
    // Its own parameters', and those of the curve it follows (this run
    // shares ka, kd and Rmax).
    const int leader = KineticLeader(form().Experiment, raw);
    ordered_json expected = ordered_json::object();
    for (const ParameterInterval& p : direct.parameters)
      if (p.owner == raw || p.owner == leader) expected[p.name] = Pair(p);
    EXPECT_EQ(nlohmann::json::parse(k["intervals"].dump()), nlohmann::json::parse(expected.dump())) << "curve " << raw;
    for (const char* shared : {"ka", "kd", "KD"}) EXPECT_TRUE(k["intervals"].contains(shared)) << raw;
    EXPECT_EQ(k["checks"], ordered_json(FindingTexts(KineticCurveChecks(form().Experiment, static_cast<int>(i),
                                                                         form().KineticFitControl.rateUpperLimit,
                                                                         &direct))));
    k.erase("intervals");
    EXPECT_EQ(k, before["kinetics"][i]) << "every other key stays as it was";
  }
  EXPECT_TRUE(after["kinetics"][0]["intervals"].contains("ka"));
}

// The isotherm run fitted on the Affinity page's second flow cell.
class AffinityIntervalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::LoadAnalysed(
        form(), dir.Write("run.txt", test::IsothermRunText()),
        {.samples = test::IsothermSamples(), .referenceCell = 1, .bound = test::StageWindow{"15", "25"}}));
    ASSERT_TRUE(form().Pages.UserSelect(pgFit));
    ASSERT_TRUE(form().FitFcTab.UserSelect(1));
    form().FitCheck.UserClick();
  }
  TMainForm& form() { return *app.MainForm; }

  test::TempDir dir;
  HeadlessWindowSystem ws;
  TApplication app{ws, {}, ""};
};

TEST_F(AffinityIntervalsTest, TheButtonFillsTheIntervalsTheSummaryGivesUntilTheFitRunsAgain) {
  form().AffinityIntervalsButton.Click();
  const FitIntervals* held = form().HeldAffinityIntervals().Of(2);
  ASSERT_NE(held, nullptr);
  const FitIntervals direct = AffinityIntervals(form().Experiment, 2, 1, {});
  ASSERT_EQ(held->parameters.size(), direct.parameters.size());
  for (const ParameterInterval& p : held->parameters) {
    EXPECT_LE(p.lower.value, p.value) << p.name;
    EXPECT_GE(p.upper.value, p.value) << p.name;
  }

  const ordered_json j = BuildSummary(form(), ws, {});
  ordered_json ownExpected = ordered_json::object(), sharedExpected = ordered_json::object();
  for (const ParameterInterval& p : direct.parameters) (p.owner == 0 ? sharedExpected : ownExpected)[p.name] = Pair(p);
  ASSERT_EQ(j["affinity"].size(), 1u);
  EXPECT_EQ(j["affinity"][0]["intervals"], ownExpected);
  EXPECT_TRUE(ownExpected.contains("kd"));
  EXPECT_EQ(j["affinity_flow_cells"][0]["intervals"], sharedExpected);
  EXPECT_EQ(j["affinity"][0]["checks"],
            ordered_json(FindingTexts(
                AffinityEntryChecks(form().Experiment, j["affinity"][0]["analyte"].get<int>(), 2, &direct))));

  form().FloatCheck.UserClick();  // the global Rmax held: the fit runs again
  EXPECT_EQ(form().HeldAffinityIntervals().Of(2), nullptr);
  EXPECT_FALSE(BuildSummary(form(), ws, {})["affinity"][0].contains("intervals"));
}

}  // namespace
}  // namespace kelvaris
