// A window form with a run analysed as a user analyses it: the sample cells
// typed, then each stage switched on in its page, in page order. Shared by
// the app tests that start from an analysed run; each test says only what
// its run needs.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "synthetic_run.h"

namespace kelvaris {
class TMainForm;
class TApplication;
class HeadlessWindowSystem;
}

namespace kelvaris::test {

// A stage's window as typed into its two boxes; an empty text leaves its
// box as it is.
struct StageWindow {
  std::string start = {};
  std::string stop = {};
};

// What the Kinetics page is left doing once the model and window are set.
enum class KineticRun { None, Estimate, Fit };

// The 1:1 model chosen on the Kinetics page for each tab listed (none
// listed: the tab shown), with its window, then estimated or fitted.
struct KineticSteps {
  std::vector<int> tabs = {};
  StageWindow window{"20", "80"};
  KineticRun run = KineticRun::Estimate;
};

// The steps a test's run takes; a step left empty is not taken.
struct AnalysisSteps {
  std::vector<std::string> samples = {};      // the sample table's cells, row 1 on
  std::optional<StageWindow> zero = {};       // the Zero stage on with this window
  int referenceCell = 0;                      // the Reference combo's item; 0: the page is not visited
  std::optional<StageWindow> bound = {};      // the Bound stage on with this window
  std::vector<int> fitTabs = {};              // the Affinity page's tabs whose fit is switched on
  std::optional<KineticSteps> kinetics = {};  // the Kinetics page's model
};

// The cells of the isotherm run of test_support.h, injection 1 to 4.
std::vector<std::string> IsothermSamples();
// The cells of a generated run: every curve's concentration in nM.
std::vector<std::string> GeneratedSamples(const synth::RunShape& shape);

// Takes the steps on a form with its run loaded; fails naming the first
// step the form refused.
::testing::AssertionResult Analyse(TMainForm& form, const AnalysisSteps& steps);
// Loads `path` into the form with the Load command's request, then Analyse.
::testing::AssertionResult LoadAnalysed(TMainForm& form, const std::string& path, const AnalysisSteps& steps);

// Plays the fit's window as a user who waits: the fit runs at its first
// paint and the window closes itself; one that does not is stopped. Every
// other dialog is cancelled.
void LetFitWindowsRun(HeadlessWindowSystem& ws, TApplication& app);

}  // namespace kelvaris::test
