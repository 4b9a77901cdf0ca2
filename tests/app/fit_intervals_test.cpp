// The Intervals buttons of the Affinity and Kinetics pages: the intervals
// they compute stay with the fit until it changes, and the JSON summary
// gives them and the fit's checks as the core computes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "analysed_form.h"
#include "analysis/affinity_intervals.h"
#include "analysis/display_units.h"
#include "analysis/entry_checks.h"
#include "analysis/interval_texts.h"
#include "analysis/kinetic_flow_cell_fit.h"
#include "analysis/kinetic_intervals.h"
#include "analysis/kinetic_stage.h"
#include "app/application.h"
#include "cli/json_summary.h"
#include "model/numbers.h"
#include "platform/headless_window_system.h"
#include "synthetic_run.h"
#include "test_support.h"

namespace kelvaris {
namespace {

using nlohmann::ordered_json;

// [lower, upper] as the summary gives a computed interval.
ordered_json Pair(const ParameterInterval& p) {
  // Each side becomes its value, or JSON null when it is open. For example, an interval with a
  // closed lower side at 9e3 and an open upper side gives [9000.0, null].
  auto side = [](const IntervalSide& s) { return s.open ? ordered_json(nullptr) : ordered_json(s.value); };
  return {side(p.lower), side(p.upper)};
}

// Splits text at every '\n' and keeps empty pieces. Empty text gives no lines at all. A trailing
// newline gives a final empty string: "a\n" yields "a", then from is 2, which equals the size, so
// "" is pushed and from becomes 3.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  // `from <= text.size()` rather than `<` lets the piece after the last newline be pushed even
  // when it is empty.
  while (!text.empty() && from <= text.size()) {
    // find returns npos once no newline remains; min clamps it to the size, so the last piece runs
    // to the end of the text.
    const std::size_t end = std::min(text.find('\n', from), text.size());
    lines.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return lines;
}

// A KD bound as the tables write it: a concentration with its unit to
// three significant digits, "< " or "> " before an open side.
void ExpectConcentrationSide(const std::string& cell, const IntervalSide& side, bool upper) {
  // An open lower side must be written with "< " and an open upper side with "> "; a closed side
  // has no mark.
  const std::string mark = side.open ? (upper ? "> " : "< ") : "";
  ASSERT_TRUE(cell.starts_with(mark)) << cell;
  EXPECT_TRUE(cell.ends_with("M")) << cell;
  // Past the mark the cell must read number, prefix, "M". For example, "12.3nM" parses to 12.3
  // with prefix "n", scale 1e-9, so 1.23e-8 is compared with the side's value.
  const std::string text = cell.substr(mark.size());
  char* end = nullptr;
  const double number = std::strtod(text.c_str(), &end);
  // The prefix is whatever strtod left unread, up to but excluding the final character, the unit
  // "M"; an unlisted prefix fails the assertion that follows.
  const std::string prefix(static_cast<const char*>(end), text.c_str() + text.size() - 1);
  const std::pair<const char*, double> prefixes[] = {{"", 1}, {"m", 1e-3}, {"\xC2\xB5", 1e-6}, {"n", 1e-9}, {"p", 1e-12}};
  const auto it = std::find_if(std::begin(prefixes), std::end(prefixes), [&](const auto& p) { return prefix == p.first; });
  ASSERT_NE(it, std::end(prefixes)) << cell;
  // A 0.5% tolerance allows for the rounding to three significant digits.
  EXPECT_NEAR(number * it->second, side.value, 0.005 * side.value) << cell;
}

// Only closed sides are compared, and strictly, so a closed side equal to the estimate fails. An
// open side's value is not checked here.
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
  // Every test starts from a finished kinetic fit: the generated run is loaded and analysed with
  // the fit run, and flow cell 1 must report "Fit OK".
  void SetUp() override {
    test::LetFitWindowsRun(ws, app);
    ASSERT_TRUE(form().Load({.paths = {dir.Write("run.txt", synth::HeaderlessText(shape))}}).loaded);
    ASSERT_TRUE(test::Analyse(form(), {.samples = test::GeneratedSamples(shape),
                                       .kinetics = test::KineticSteps{.run = test::KineticRun::Fit}}));
    ASSERT_EQ(form().KineticStatusText(1), "Fit OK");
  }
  TMainForm& form() { return *app.MainForm; }
  // Built afresh on each call from the form as it stands, so it shows whatever intervals are held
  // at that moment.
  ordered_json Summary() { return BuildSummary(form(), ws, {}); }

  synth::RunShape shape;
  test::TempDir dir;
  // ws is declared before app because app is constructed with it; members initialise in
  // declaration order and are destroyed in reverse, so app goes first.
  HeadlessWindowSystem ws;
  TApplication app{ws, {}, ""};
};

TEST_F(KineticIntervalsTest, TheButtonKeepsTheFlowCellsIntervalsUntilARefit) {
  form().IntervalsButton.Click();
  // Intervals are held per flow cell; nullptr means none are held for that cell.
  const FitIntervals* held = form().HeldKineticIntervals().Of(1);
  ASSERT_NE(held, nullptr);
  EXPECT_TRUE(held->complete);
  ExpectBracketsItsValue(*held);
  // Each of the four names must be present with both sides closed.
  for (const char* name : {"ka", "kd", "rmax", "KD"}) {
    const auto it = std::find_if(held->parameters.begin(), held->parameters.end(),
                                 [&](const ParameterInterval& p) { return p.name == name; });
    ASSERT_NE(it, held->parameters.end()) << name;
    EXPECT_FALSE(it->lower.open || it->upper.open) << name << ": a noisy run of eight curves determines it";
  }
  EXPECT_FALSE(form().Controls.Find("IntervalsButton")->Caption().empty());

  // Refitting must clear the held intervals both on the form and in the summary.
  form().FitButton.Click();
  EXPECT_EQ(form().HeldKineticIntervals().Of(1), nullptr) << "a refit drops them";
  const ordered_json summary = Summary();
  for (const auto& k : summary["kinetics"]) EXPECT_FALSE(k.contains("intervals"));
}

TEST_F(KineticIntervalsTest, TheSummaryGivesTheCoresIntervalsAndChecksBesideTheParams) {
  const ordered_json before = Summary();
  for (const auto& k : before["kinetics"]) EXPECT_FALSE(k.contains("intervals")) << "none computed yet";
  form().IntervalsButton.Click();
  // Computed straight from the core with the same fit control, to serve as the reference for what
  // the summary must give.
  const FitIntervals direct = FlowCellKineticIntervals(form().Experiment, 1, form().KineticFitControl, {});
  const ordered_json after = Summary();
  ASSERT_EQ(after["kinetics"].size(), before["kinetics"].size());
  for (std::size_t i = 0; i < after["kinetics"].size(); ++i) {
    ordered_json k = after["kinetics"][i];
    // "source" is the curve's raw index; ownership and leadership are keyed by it.
    const int raw = k["source"];
    // Its own parameters', and those of the curve it follows (this run
    // shares ka, kd and Rmax).
    const int leader = KineticLeader(form().Experiment, raw);
    ordered_json expected = ordered_json::object();
    // A curve's entry must hold exactly the intervals it owns or its leader owns, keyed by
    // parameter name; intervals of other curves are left out.
    for (const ParameterInterval& p : direct.parameters)
      if (p.owner == raw || p.owner == leader) expected[p.name] = Pair(p);
    // Both sides are re-parsed as plain json, whose objects sort their keys, so only content is
    // compared and key order is ignored.
    EXPECT_EQ(nlohmann::json::parse(k["intervals"].dump()), nlohmann::json::parse(expected.dump())) << "curve " << raw;
    for (const char* shared : {"ka", "kd", "KD"}) EXPECT_TRUE(k["intervals"].contains(shared)) << raw;
    // The checks are the core's findings for curve position i, computed with the directly computed
    // intervals and the control's rate upper limit.
    EXPECT_EQ(k["checks"], ordered_json(FindingTexts(KineticCurveChecks(form().Experiment, static_cast<int>(i),
                                                                         form().KineticFitControl.rateUpperLimit,
                                                                         &direct))));
    // Removing the one added key and comparing with the earlier summary proves the button added
    // nothing else.
    k.erase("intervals");
    EXPECT_EQ(k, before["kinetics"][i]) << "every other key stays as it was";
  }
  EXPECT_TRUE(after["kinetics"][0]["intervals"].contains("ka"));
}

TEST_F(KineticIntervalsTest, ThePageTablesTheHeldIntervalsBesideTheValuesUntilARefit) {
  // The interval table is hidden while nothing is held.
  EXPECT_FALSE(form().KinIntervalGrid.Visible()) << "no intervals held yet";
  form().IntervalsButton.Click();
  const FitIntervals* held = form().HeldKineticIntervals().Of(1);
  ASSERT_NE(held, nullptr);
  const TKelvarisGrid& grid = form().KinIntervalGrid;
  EXPECT_TRUE(grid.Visible());
  // One row per held parameter plus the header row.
  ASSERT_EQ(grid.RowCount(), static_cast<int>(held->parameters.size()) + 1);
  // The shared rates sit in the table's one row: the intervals follow its
  // columns, each value as the table writes it, standard error included.
  const TKelvarisGrid& values = form().KinGrid;
  // The row name, taken from column 0 of the values table's single data row, prefixes each
  // interval row.
  const std::string rowName = values.Cell(0, 1);
  const struct {
    const char* name;
    const char* shown;
    const char* header;
  } parameters[] = {{"ka", "ka", "k^a"}, {"kd", "kd", "k^d"}, {"rmax", "Rmax", "Rmax"}, {"KD", "KD", "K^D"}};
  ASSERT_EQ(held->parameters.size(), std::size(parameters));
  for (std::size_t i = 0; i < std::size(parameters); ++i) {
    const int row = static_cast<int>(i) + 1;
    // Each interval is looked up by name under the curve that KineticRowCurves gives for the
    // table's row 1.
    const ParameterInterval* p = FindInterval(*held, parameters[i].name, form().KineticRowCurves()[1]);
    ASSERT_NE(p, nullptr) << parameters[i].name;
    EXPECT_EQ(grid.Cell(0, row), rowName + " " + parameters[i].shown);
    int col = 1;
    while (col < values.ColCount() && values.Cell(col, 0) != parameters[i].header) ++col;
    ASSERT_LT(col, values.ColCount()) << parameters[i].header;
    EXPECT_EQ(grid.Cell(1, row), values.Cell(col, 1)) << p->name;
    EXPECT_NE(grid.Cell(1, row).find('('), std::string::npos) << p->name << ": with its standard error";
    // KD is written as a concentration with an SI prefix; the rates and Rmax use IntervalSideText
    // directly.
    if (p->name == "KD") {
      ExpectConcentrationSide(grid.Cell(2, row), p->lower, false);
      ExpectConcentrationSide(grid.Cell(3, row), p->upper, true);
    } else {
      EXPECT_EQ(grid.Cell(2, row), IntervalSideText(p->lower, false)) << p->name;
      EXPECT_EQ(grid.Cell(3, row), IntervalSideText(p->upper, true)) << p->name;
    }
  }
  EXPECT_TRUE(Summary()["grids"].contains("KinIntervalGrid"));

  form().FitButton.Click();
  EXPECT_FALSE(grid.Visible()) << "a refit drops them";
  // After the refit only the header row remains.
  EXPECT_EQ(grid.RowCount(), 1);
}

TEST_F(KineticIntervalsTest, TheChecksBoxListsTheCurvesFindingsOnceEachLedByItsCurveOrRow) {
  // Collects the core's findings for each curve of flow cell 1 and compares them with the lines of
  // the checks box.
  auto expectCoreFindings = [this](const char* when) {
    const TExperiment& e = form().Experiment;
    int first = -1, last = -1;
    ASSERT_TRUE(FlowCellPositions(e, 1, first, last));
    std::vector<FitFinding> findings;
    int curves = 0;
    for (int c = first; c <= last; ++c) {
      // Curves whose source curve has model 0 contribute no findings and are not counted.
      if (e.Kinetics[static_cast<std::size_t>(e.Stage(stKinetics).SourceCurve[static_cast<std::size_t>(c)])].model == 0)
        continue;
      ++curves;
      for (FitFinding& f : KineticCurveChecks(e, c, form().KineticFitControl.rateUpperLimit,
                                              form().HeldKineticIntervals().Of(1)))
        findings.push_back(std::move(f));
    }
    // At least two curves are needed, or the once-only rule for set-wide findings would prove
    // nothing.
    ASSERT_GT(curves, 1);
    const std::vector<std::string> lines = Lines(form().KinChecksBox.Text());
    // Every finding has its line, led by a name: the set's findings (the
    // run's slow kd leaves too little decay) by the row's, once.
    const std::string rowName = form().KinGrid.Cell(0, 1);
    bool slowDissociation = false;
    for (const FitFinding& f : findings) {
      const auto ownLines = std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& line) { return line.ends_with(": " + f.text); });
      EXPECT_GE(ownLines, 1) << when << ": " << f.text;
      if (f.rule == fcSlowDissociation) {
        slowDissociation = true;
        // Slow dissociation is reported for each curve of the set, yet must appear exactly once,
        // under the row name.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), rowName + ": " + f.text), 1) << when;
      }
    }
    EXPECT_TRUE(slowDissociation) << when;
    // ... and nothing else.
    for (const std::string& line : lines) {
      // Each line must be unique and must end with the text of some core finding.
      EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << when << ": " << line;
      EXPECT_TRUE(std::any_of(findings.begin(), findings.end(),
                              [&](const FitFinding& f) { return line.ends_with(": " + f.text); }))
          << when << ": " << line;
    }
    EXPECT_TRUE(form().KinChecksBox.Visible());
  };
  expectCoreFindings("after the fit");
  form().IntervalsButton.Click();
  // The same checks hold with intervals held, when their findings join those of the fit.
  expectCoreFindings("with the intervals");
}

// An open side is found under each model's own name for the slot: "ka"
// under the 1:1 model, "ka1" under the heterogeneous one.
TEST_F(KineticIntervalsTest, AnOpenIntervalIsCheckedUnderTheModelsOwnNames) {
  TExperiment& e = form().Experiment;
  for (const int model : {kmOneToOne, kmHeterogeneous}) {
    SCOPED_TRACE(model);
    // Firing the timers lets what the selection scheduled run before the stage is read.
    form().KinModelBox.UserSelect(model);
    ws.FireAllTimers();
    const TCurveSet& set = e.Stage(stKinetics);
    const int leader = KineticLeader(e, set.SourceCurve[0]);
    int position = 0;
    while (position < set.CurveCount && set.SourceCurve[static_cast<std::size_t>(position)] != leader) ++position;
    ASSERT_LT(position, set.CurveCount);
    ASSERT_EQ(e.Kinetics[static_cast<std::size_t>(leader)].model, model);
    FitIntervals intervals;
    // A hand-built interval for the leader's ka slot, open above, stands in for computed ones so
    // the finding for an open side can be provoked in either model.
    intervals.parameters = {{KineticSlotName(model, ksKa), leader, 1e4, {9e3, false}, {2e4, true}}};
    const std::vector<std::string> texts =
        FindingTexts(KineticCurveChecks(e, position, form().KineticFitControl.rateUpperLimit, &intervals));
    EXPECT_NE(std::find(texts.begin(), texts.end(), "ka is not determined by the data: its interval is open above"),
              texts.end());
  }
}

// The isotherm run fitted on the Affinity page's second flow cell.
class AffinityIntervalsTest : public ::testing::Test {
 protected:
  // The derived fixture reuses Fit with other samples; SetUp fits the standard isotherm samples.
  void SetUp() override { Fit(test::IsothermSamples()); }
  void Fit(const std::vector<std::string>& samples) {
    // Flow cell 1 serves as the reference while the bound-response window is 15 to 25. Flow cell
    // tab 1 is then selected and the fit is ticked on.
    ASSERT_TRUE(test::LoadAnalysed(form(), dir.Write("run.txt", test::IsothermRunText()),
                                   {.samples = samples, .referenceCell = 1, .bound = test::StageWindow{"15", "25"}}));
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
  // The same computation the button runs, used as the reference; held and direct must agree in
  // count.
  const FitIntervals direct = AffinityIntervals(form().Experiment, 2, 1, {});
  ASSERT_EQ(held->parameters.size(), direct.parameters.size());
  for (const ParameterInterval& p : held->parameters) {
    // Non-strict comparisons, applied to open sides as well, unlike ExpectBracketsItsValue.
    EXPECT_LE(p.lower.value, p.value) << p.name;
    EXPECT_GE(p.upper.value, p.value) << p.name;
  }

  const ordered_json j = BuildSummary(form(), ws, {});
  ordered_json ownExpected = ordered_json::object(), sharedExpected = ordered_json::object();
  // Intervals owned by 0 belong in the flow cell's entry; the rest belong in the analyte's entry.
  for (const ParameterInterval& p : direct.parameters) (p.owner == 0 ? sharedExpected : ownExpected)[p.name] = Pair(p);
  ASSERT_EQ(j["affinity"].size(), 1u);
  // With exactly one analyte entry, every interval not owned by 0 must appear in it.
  EXPECT_EQ(j["affinity"][0]["intervals"], ownExpected);
  EXPECT_TRUE(ownExpected.contains("kd"));
  EXPECT_EQ(j["affinity_flow_cells"][0]["intervals"], sharedExpected);
  EXPECT_EQ(j["affinity"][0]["checks"],
            ordered_json(FindingTexts(
                AffinityEntryChecks(form().Experiment, j["affinity"][0]["analyte"].get<int>(), 2, &direct))));

  form().FloatCheck.UserClick();  // the global Rmax held: the fit runs again
  // Refitting drops the held intervals, and the summary loses its intervals key.
  EXPECT_EQ(form().HeldAffinityIntervals().Of(2), nullptr);
  EXPECT_FALSE(BuildSummary(form(), ws, {})["affinity"][0].contains("intervals"));
}

// The same run with concentrations that make its responses a straight line:
// far below KD, so that nothing bounds KD and Rmax from above.
class StraightIsothermTest : public AffinityIntervalsTest {
 protected:
  // These concentrations sit far below KD, so no side above KD or Rmax can close.
  void SetUp() override { Fit({"1uM", "5.5uM", "10uM", "0"}); }
};

TEST_F(StraightIsothermTest, ThePageTablesTheHeldIntervalsAndTheAnalytesChecks) {
  // The fit must carry no warning, so the checks box holds only the checks' findings.
  ASSERT_EQ(form().AffinityWarnings().at(2), "");
  EXPECT_FALSE(form().AffinityIntervalGrid.Visible());
  form().AffinityIntervalsButton.Click();
  const FitIntervals* held = form().HeldAffinityIntervals().Of(2);
  ASSERT_NE(held, nullptr);
  const TKelvarisGrid& grid = form().AffinityIntervalGrid;
  EXPECT_TRUE(grid.Visible());
  ASSERT_EQ(grid.RowCount(), static_cast<int>(held->parameters.size()) + 1);
  bool anyOpen = false;
  for (std::size_t i = 0; i < held->parameters.size(); ++i) {
    const ParameterInterval& p = held->parameters[i];
    const int row = static_cast<int>(i) + 1;
    anyOpen = anyOpen || p.lower.open || p.upper.open;
    // KD rows are named after their analyte with a KD1 or KD2 suffix and show the value from the
    // results table's cell (2, 1).
    if (p.name == "kd" || p.name == "kd2") {
      EXPECT_EQ(grid.Cell(0, row), form().AnalyteName(p.owner) + (p.name == "kd" ? " KD1" : " KD2"));
      EXPECT_EQ(grid.Cell(1, row), form().KmGrid.Cell(2, 1)) << "the value as the results table gives it";
      EXPECT_TRUE(p.upper.open) << "nothing bounds KD from above";
      ExpectConcentrationSide(grid.Cell(2, row), p.lower, false);
      ExpectConcentrationSide(grid.Cell(3, row), p.upper, true);
    } else {
      // Only the name of the global Rmax row is checked.
      if (p.owner == 0) EXPECT_EQ(grid.Cell(0, row), "global Rmax");
      // Rmax in RU, an open side marked.
      for (int col : {2, 3}) {
        const IntervalSide& side = col == 2 ? p.lower : p.upper;
        const std::string mark = side.open ? (col == 2 ? "< " : "> ") : "";
        ASSERT_TRUE(grid.Cell(col, row).starts_with(mark)) << grid.Cell(col, row);
        // The 1% relative tolerance plus 0.01 absolute lets values near zero pass.
        EXPECT_NEAR(ParseNumber(grid.Cell(col, row).substr(mark.size()), -1), side.value,
                    0.01 * std::abs(side.value) + 0.01)
            << p.name;
      }
    }
  }
  EXPECT_TRUE(anyOpen) << "the isotherm never saturates: an interval stays open";
  // One analyte: its findings as they are, a line each.
  const int analyte = held->parameters.back().owner;
  const std::vector<std::string> findings = FindingTexts(AffinityEntryChecks(form().Experiment, analyte, 2, held));
  ASSERT_FALSE(findings.empty());
  // The box must list exactly the core's findings, in their order, one per line.
  EXPECT_EQ(Lines(form().AffinityChecksBox.Text()), findings);

  form().FloatCheck.UserClick();  // the fit runs again
  EXPECT_FALSE(grid.Visible());
  // Once the intervals are dropped, no finding mentioning an interval may remain.
  EXPECT_EQ(form().AffinityChecksBox.Text().find("interval"), std::string::npos)
      << "the open intervals went with them: " << form().AffinityChecksBox.Text();
}

}  // namespace
}  // namespace kelvaris
