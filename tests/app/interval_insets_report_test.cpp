// The intervals held for a fit in the Result page's insets and in the
// printed report, the report's warnings from the fits' checks, and both
// going back to what they were when a refit drops the intervals.
#include <gtest/gtest.h>

#include <algorithm>

#include "analysed_form.h"
#include "analysis/affinity_texts.h"
#include "analysis/curve_intervals.h"
#include "analysis/display_units.h"
#include "analysis/entry_checks.h"
#include "analysis/interval_texts.h"
#include "analysis/kinetic_stage.h"
#include "app/application.h"
#include "app/interval_cells.h"
#include "app/report_printer.h"
#include "model/numbers.h"
#include "platform/headless_window_system.h"
#include "platform/recording_canvas.h"
#include "synthetic_run.h"
#include "test_support.h"

namespace kelvaris {
namespace {

using Cells = std::vector<std::vector<std::string>>;

// The inset's cells, column by column.
Cells CellsOf(const TPrintGrid& grid) {
  // Builds one vector per column, each holding that column's rows from the top, so cells[c][r] is
  // grid.Cell(c, r). Comparing two Cells therefore checks the layout and the texts at once; a
  // four-column inset with a header and one row gives four vectors of two strings.
  Cells cells(static_cast<std::size_t>(grid.ColumnCount()));
  for (int c = 0; c < grid.ColumnCount(); ++c)
    for (int r = 0; r < grid.RowCount(); ++r) cells[static_cast<std::size_t>(c)].push_back(grid.Cell(c, r));
  return cells;
}

// An A4 job at 300 dpi whose pages record what is drawn.
class PageJob : public PrintJob {
 public:
  // Opens the first page at once, so Page() has a canvas to hand out before anything is drawn.
  PageJob() { NewPage(); }
  int PageWidth() const override { return 2480; }
  int PageHeight() const override { return 3508; }
  int DotsPerInch() const override { return 300; }
  Canvas& Page() override { return *pages.back(); }
  // Each page gets the same size and resolution that the job reports, so the report's layout,
  // worked out from PageWidth, PageHeight and DotsPerInch, matches the canvas it draws on.
  void NewPage() override { pages.push_back(std::make_unique<RecordingCanvas>(2480, 3508, 300)); }
  // Always reports success, so PrintReport's result depends only on the form.
  bool End() override { return true; }
  std::vector<std::unique_ptr<RecordingCanvas>> pages;
};

// Every text the report draws, in order; a line broken at the page's width
// reads whole again with the pieces joined by blanks.
std::vector<std::string> ReportTexts(TMainForm& form) {
  // One time stamp for every print, so that two prints compare.
  form.ReportDateText = [] { return std::string("14/12/2026  12:00:00"); };
  // The job, and so the recorded pages, must live until every text has been copied out.
  PageJob job;
  EXPECT_TRUE(form.PrintReport(job));
  std::vector<std::string> texts;
  // Texts come page by page and, within a page, in drawing order, so a report that spills onto a
  // second page still yields one list.
  for (const auto& page : job.pages)
    for (const std::string& t : page->Texts()) texts.push_back(t);
  return texts;
}
std::string Joined(const std::vector<std::string>& texts) {
  std::string all;
  // Each piece is followed by a blank. A check text that the report broke into "a" and "b" is
  // still found as the substring "a b" of "a b ".
  for (const std::string& t : texts) all += t + " ";
  return all;
}
bool Has(const std::vector<std::string>& texts, const std::string& text) {
  // An exact match of a whole drawn text, unlike the substring search run on Joined.
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Each case passes the interval and its two flags to ConcentrationIntervalText. The bounds take
// the unit that fits the value. For example, 1.008e-7 falls in nM, so the lower bound 9.939e-8
// reads 99.39. A lower bound flagged true prints as "< 0.001", which is 1e-12 M in nM. With mass
// set, 0.0412 g/L reads 41.2 ug/ml. With noUnits set, the same bound reads 4.12e-5 g/ml.
TEST(ConcentrationIntervals, BoundsAreWrittenInTheUnitOfTheKDBesideThem) {
  // Holds '.' as the decimal separator for the test, so the expected texts below do not depend on
  // the machine's own separator.
  ScopedDecimalSeparator point('.');
  auto interval = [](double value, IntervalSide lower, IntervalSide upper) {
    // The name and the second field play no part in the written text; only the value and the two
    // bounds do.
    return ParameterInterval{"x", 0, value, lower, upper};
  };
  const struct {
    ParameterInterval p;
    bool noUnits, mass;
    std::string text;
  } kds[] = {
      {interval(3.28e-6, {2.94e-6}, {3.69e-6}), false, false, "[2.94, 3.69]uM"},
      {interval(1.008e-7, {9.939e-8}, {1.022e-7}), false, false, "[99.39, 102.2]nM"},
      // The prefix is the fitted value's, also for a bound in another decade.
      {interval(2e-9, {1e-12, true}, {5e-8}), false, false, "[< 0.001, 50]nM"},
      {interval(0.0461, {0.0412}, {0.0503}), false, true, "[41.2, 50.3]ug/ml"},  // g/L written per ml
      {interval(3.28e-6, {2.94e-6}, {3.69e-6}), true, false, "[2.94e-6, 3.69e-6]"},
      {interval(0.0461, {0.0412}, {0.0503}), true, true, "[4.12e-5, 5.03e-5] g/ml"},
  };
  // Streams the expected text, so a failing row names itself.
  for (const auto& c : kds) EXPECT_EQ(ConcentrationIntervalText(c.p, c.noUnits, c.mass), c.text) << c.text;
}

// The generated noisy 1:1 run fitted on the Kinetics page, its sensorgram
// inset showing ka, kd and KD.
class KineticIntervalsShownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Done before loading, so that the fit started by Analyse can finish under the headless window
    // system.
    test::LetFitWindowsRun(ws, app);
    ASSERT_TRUE(form().Load({.paths = {dir.Write("run.txt", synth::HeaderlessText(shape))}}).loaded);
    // Typing the generated concentrations and fitting are both needed: intervals can only be held
    // for a fitted flow cell.
    ASSERT_TRUE(test::Analyse(form(), {.samples = test::GeneratedSamples(shape),
                                       .kinetics = test::KineticSteps{.run = test::KineticRun::Fit}}));
    ASSERT_EQ(form().KineticStatusText(1), "Fit OK");
    // Turning on three values gives the inset a name column plus three value columns, which is the
    // four-column layout the tests start from.
    form().ResultKindRecord(gtCurve).InsetFlags = kInsetKa | kInsetKd | kInsetKD;
    ShowResult();
    ASSERT_FALSE(form().ResultPlots.empty());
    // Fixes the report's contents for every test here, so that two prints differ only by what the
    // intervals add.
    TPrintPropDialog& dialog = *app.PrintPropDialog;
    dialog.MethodDetailsCheck.SetChecked(false);
    dialog.PrintGraphCheck.SetChecked(false);
    dialog.KineticsTableCheck.SetChecked(true);
  }
  TMainForm& form() { return *app.MainForm; }
  TExperiment& e() { return form().Experiment; }
  // The Result page shown again after another page.
  void ShowResult() {
    // Going by way of the Kinetics page makes Result a fresh selection, so its plots and insets
    // are rebuilt from what is held now.
    ASSERT_TRUE(form().Pages.UserSelect(pgKinetics));
    ASSERT_TRUE(form().Pages.UserSelect(pgResult));
  }
  TPrintGrid& Inset() { return form().ResultPlots.at(0)->InsetTable(); }
  // The intervals of the curve the inset's row stands for: the leader of
  // the flow cell's shared rates.
  std::vector<ParameterInterval> LeaderIntervals() {
    // Null when no intervals are held for flow cell 1, as after a refit; the caller then gets an
    // empty list.
    const FitIntervals* held = form().HeldKineticIntervals().Of(1);
    if (!held) return {};
    // The first curve of the Result stage leads to the leader whose shared rates the inset's
    // single row shows.
    const int leader = KineticLeader(e(), e().Stage(stResult).SourceCurve[0]);
    return CurveIntervals(*held, e().Kinetics, leader);
  }
  const ParameterInterval& Named(const std::vector<ParameterInterval>& intervals, const std::string& name) {
    const auto it = std::find_if(intervals.begin(), intervals.end(), [&](const auto& p) { return p.name == name; });
    EXPECT_NE(it, intervals.end()) << name;
    // On a miss, the failure is recorded and the first interval is handed back, so the test can go
    // on to its other checks.
    return it == intervals.end() ? intervals.front() : *it;
  }
  // The checks of every fitted curve as the core gives them.
  std::vector<std::string> CoreChecks(const FitIntervals* intervals) {
    std::vector<std::string> texts;
    const TCurveSet& set = e().Stage(stKinetics);
    // Curves whose source has model 0, such as the blank, are skipped, just as they take no part
    // in the fit. A null intervals pointer gives the checks as they read before any intervals are
    // held.
    for (int c = 0; c < set.CurveCount; ++c)
      if (e().Kinetics[static_cast<std::size_t>(set.SourceCurve[static_cast<std::size_t>(c)])].model != 0)
        for (const std::string& t : FindingTexts(KineticCurveChecks(e(), c, form().KineticFitControl.rateUpperLimit, intervals)))
          texts.push_back(t);
    return texts;
  }

  // ws is declared before app, which is built on it, so it is constructed first and destroyed
  // last.
  synth::RunShape shape;
  test::TempDir dir;
  HeadlessWindowSystem ws;
  TApplication app{ws, {}, ""};
};

TEST_F(KineticIntervalsShownTest, TheSensorgramInsetGainsAnIntervalColumnAfterEachValueUntilARefit) {
  const Cells before = CellsOf(Inset());
  // Four columns, each with a header and one row.
  ASSERT_EQ(before.size(), 4u) << "Name, ka, kd, KD";
  ASSERT_EQ(before[1].size(), 2u) << "one row: the curves share the leader's rates";

  // The click holds the intervals but does not redraw the Result page; ShowResult rebuilds it.
  form().IntervalsButton.Click();
  ShowResult();
  const std::vector<ParameterInterval> intervals = LeaderIntervals();
  ASSERT_FALSE(intervals.empty());
  const Cells with = CellsOf(Inset());
  // Each expected column pairs a "95%" header with the interval text; KD's bounds are written in
  // KD's own unit, with the micro sign.
  const Cells expectedIntervals = {
      {"k^a^ 95%", IntervalText(Named(intervals, "ka"))},
      {"k^d^ 95%", IntervalText(Named(intervals, "kd"))},
      {"K^D^ 95%", WithMicroSign(ConcentrationIntervalText(Named(intervals, "KD"), false, false))},
  };
  ASSERT_EQ(with.size(), 7u);
  // The name stays at column 0, the value for i at 2i+1 and its interval at 2i+2. For kd, i is 1,
  // so its value sits at column 3 and its interval at column 4.
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(with[2 * i + 1], before[i + 1]) << "the value column stays where it was";
    EXPECT_EQ(with[2 * i + 2], expectedIntervals[i]) << "its interval right after it";
  }

  form().FitButton.Click();
  // A fit drops the held intervals for its flow cell.
  ASSERT_EQ(form().HeldKineticIntervals().Of(1), nullptr);
  ShowResult();
  EXPECT_EQ(CellsOf(Inset()), before) << "a refit drops them: the inset is as it was";
}

TEST_F(KineticIntervalsShownTest, TheReportGivesTheIntervalsUnderTheirValuesAndEveryCheckThatTrips) {
  const std::vector<std::string> before = ReportTexts(form());
  const std::vector<std::string> checks = CoreChecks(nullptr);
  // Without a tripped check, the loop below would pass with nothing checked.
  ASSERT_FALSE(checks.empty()) << "the run needs a check that trips";
  // Searched in the joined text, since a long warning may be drawn as several pieces.
  for (const std::string& check : checks) EXPECT_NE(Joined(before).find(check), std::string::npos) << check;
  EXPECT_FALSE(Has(before, "95%")) << "no intervals held";

  form().IntervalsButton.Click();
  // Holding the intervals alone leaves the inset unchanged until something redraws it.
  ASSERT_EQ(Inset().ColumnCount(), 4) << "the Result page was not shown again";
  const std::vector<std::string> with = ReportTexts(form());
  EXPECT_EQ(Inset().ColumnCount(), 7) << "the printed graphs' insets show the intervals held now";
  const std::vector<ParameterInterval> intervals = LeaderIntervals();
  // The report also gives Rmax's interval, which the inset, set to ka, kd and KD, does not show.
  const std::vector<std::string> shown = {
      IntervalText(Named(intervals, "ka")), IntervalText(Named(intervals, "kd")),
      IntervalText(Named(intervals, "rmax")),
      WithMicroSign(ConcentrationIntervalText(Named(intervals, "KD"), false, false))};
  EXPECT_TRUE(Has(with, "95%"));
  for (const std::string& text : shown) EXPECT_TRUE(Has(with, text)) << text;
  // With intervals held, the checks are worked out again, so any check that depends on them must
  // also be printed.
  for (const std::string& check : CoreChecks(form().HeldKineticIntervals().Of(1)))
    EXPECT_NE(Joined(with).find(check), std::string::npos) << check;
  // Every text of the first print is still there, so the intervals only add lines.
  for (const std::string& text : before) EXPECT_TRUE(Has(with, text)) << "added, nothing changed: " << text;

  form().FitButton.Click();
  const std::vector<std::string> refitted = ReportTexts(form());
  EXPECT_FALSE(Has(refitted, "95%"));
  for (const std::string& text : shown) EXPECT_FALSE(Has(refitted, text)) << text;
}

// The isotherm run fitted on the Affinity page's second flow cell, its
// binding graph alone on the Result page with the KD inset.
class AffinityIntervalsShownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::LoadAnalysed(
        form(), dir.Write("run.txt", test::IsothermRunText()),
        {.samples = test::IsothermSamples(), .referenceCell = 1, .bound = test::StageWindow{"15", "25"}}));
    ASSERT_TRUE(form().Pages.UserSelect(pgFit));
    ASSERT_TRUE(form().FitFcTab.UserSelect(1));
    // Selecting the tab at index 1 and then clicking the check runs the affinity fit for that flow
    // cell.
    form().FitCheck.UserClick();
    form().ResultKindRecord(gtBound).InsetFlags = kInsetKD;
    ASSERT_TRUE(form().Pages.UserSelect(pgResult));
    // With these two clicks, only one plot is left on the Result page, as the assertion that
    // follows requires.
    form().ShowTimeButton.Click();
    form().ShowConcButton.Click();
    ASSERT_EQ(form().ResultPlots.size(), 1u);
    TPrintPropDialog& dialog = *app.PrintPropDialog;
    dialog.MethodDetailsCheck.SetChecked(false);
    dialog.PrintGraphCheck.SetChecked(false);
    dialog.AffinityTableCheck.SetChecked(true);
  }
  TMainForm& form() { return *app.MainForm; }
  void ShowResult() {
    ASSERT_TRUE(form().Pages.UserSelect(pgFit));
    ASSERT_TRUE(form().Pages.UserSelect(pgResult));
  }
  // The inset's first cell, which holds the KD line of the only plot.
  std::string Line() { return form().ResultPlots.at(0)->InsetTable().Cell(0, 0); }

  test::TempDir dir;
  HeadlessWindowSystem ws;
  TApplication app{ws, {}, ""};
};

TEST_F(AffinityIntervalsShownTest, TheKDLineAndTheReportGainTheHeldIntervalUntilTheFitRunsAgain) {
  const std::string kd = AffinityTexts(form().Experiment, 1, 2, false)[0];
  ASSERT_EQ(Line(), "K^D^ = " + kd);
  const std::vector<std::string> before = ReportTexts(form());
  // The checks without intervals; each must already appear in the first print.
  const std::vector<std::string> checks = FindingTexts(AffinityEntryChecks(form().Experiment, 1, 2, nullptr));
  for (const std::string& check : checks) EXPECT_NE(Joined(before).find(check), std::string::npos) << check;

  ASSERT_TRUE(form().Pages.UserSelect(pgFit));
  form().AffinityIntervalsButton.Click();
  // The intervals are held under flow cell 2, even though the tab index was 1.
  const FitIntervals* held = form().HeldAffinityIntervals().Of(2);
  ASSERT_NE(held, nullptr);
  const ParameterInterval* p = FindInterval(*held, "kd", 1);
  ASSERT_NE(p, nullptr);
  ShowResult();
  const std::string interval = ConcentrationIntervalText(*p, false, false);
  EXPECT_EQ(Line(), "K^D^ = " + kd + " " + interval) << "the KD's interval in its unit";
  // The last two characters, the prefix and the unit, must agree. For example, "3.28uM" and
  // "[2.94, 3.69]uM" both end in "uM".
  EXPECT_EQ(interval.substr(interval.size() - 2), kd.substr(kd.size() - 2)) << "the same prefix as " << kd;

  const std::vector<std::string> with = ReportTexts(form());
  // The report prints the interval with the micro sign, while the inset line keeps the plain text.
  EXPECT_TRUE(Has(with, WithMicroSign(interval)));
  EXPECT_TRUE(Has(with, "95%"));
  for (const std::string& check : FindingTexts(AffinityEntryChecks(form().Experiment, 1, 2, held)))
    EXPECT_NE(Joined(with).find(check), std::string::npos) << check;
  for (const std::string& text : before) EXPECT_TRUE(Has(with, text)) << "added, nothing changed: " << text;

  form().FloatCheck.UserClick();  // the global Rmax held: the fit runs again
  // The refit drops the held intervals, so the line and the report go back to how they were.
  ASSERT_EQ(form().HeldAffinityIntervals().Of(2), nullptr);
  ShowResult();
  EXPECT_EQ(Line(), "K^D^ = " + AffinityTexts(form().Experiment, 1, 2, false)[0]);
  EXPECT_FALSE(Has(ReportTexts(form()), "95%"));
}

}  // namespace
}  // namespace kelvaris
