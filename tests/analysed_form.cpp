/*
 * Drives a main form through an AnalysisSteps as a user would, returning gtest assertion results
 * that name the first step the form refused. Analyse types the sample cells, then visits the Zero,
 * Reference, Bound, Affinity and Kinetics pages in that order, each only when its step is set.
 * LoadAnalysed loads a file before that. LetFitWindowsRun installs a modal handler that plays each
 * dialog window's show and paint and cancels any panel the application has no dialog for.
 */
#include "analysed_form.h"

#include "app/application.h"
#include "app/main_form.h"
#include "platform/headless_window_system.h"
#include "model/numbers.h"
#include "test_support.h"

namespace kelvaris::test {

namespace {

using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;

// A refused page ends the caller's steps early, since every caller returns this failure at once.
AssertionResult Select(TMainForm& form, int page) {
  if (form.Pages.UserSelect(page)) return AssertionSuccess();
  return AssertionFailure() << "page " << page << " could not be selected";
}

void Type(EditBox& start, EditBox& stop, const StageWindow& window) {
  if (!window.start.empty()) start.UserSetText(window.start);
  if (!window.stop.empty()) stop.UserSetText(window.stop);
}

AssertionResult TypeSamples(TMainForm& form, const std::vector<std::string>& samples) {
  // Rows start at 1, below the header row, so samples[0] lands in cell (1, 1); the first cell that
  // cannot be typed into stops the loop.
  for (std::size_t row = 1; row <= samples.size(); ++row)
    if (!TypeIntoCell(form.SampleGrid, 1, static_cast<int>(row), samples[row - 1]))
      return AssertionFailure() << "sample cell " << row << " could not be typed into";
  return AssertionSuccess();
}

AssertionResult ChooseKinetics(TMainForm& form, const KineticSteps& steps) {
  if (AssertionResult page = Select(form, pgKinetics); !page) return page;
  // Clicks the model button, types the window, then estimates or fits as KineticRun asks; None
  // clicks neither button.
  const auto model = [&] {
    form.KinkakdButton.UserClick();
    Type(form.StartKinBox, form.EndKinBox, steps.window);
    if (steps.run == KineticRun::Estimate) form.EstimateButton.Click();
    if (steps.run == KineticRun::Fit) form.FitButton.Click();
  };
  // With no tabs listed the model is set once on the tab already shown; otherwise once per listed
  // tab, stopping at the first tab that cannot be selected.
  if (steps.tabs.empty()) model();
  for (int tab : steps.tabs) {
    if (!form.KinFcTab.UserSelect(tab)) return AssertionFailure() << "kinetics tab " << tab << " could not be selected";
    model();
  }
  return AssertionSuccess();
}

}  // namespace

std::vector<std::string> IsothermSamples() { return {std::begin(kIsothermSamples), std::end(kIsothermSamples)}; }

std::vector<std::string> GeneratedSamples(const synth::RunShape& shape) {
  std::vector<std::string> cells;
  // Molar concentrations are scaled by 1e9 before formatting, so 2.5e-8 M is formatted from 25 and
  // followed by "nM".
  for (int k = 0; k < shape.curves; ++k) cells.push_back(FormatNumber("", synth::ConcentrationOf(shape, k) * 1e9) + "nM");
  return cells;
}

AssertionResult Analyse(TMainForm& form, const AnalysisSteps& steps) {
  if (AssertionResult typed = TypeSamples(form, steps.samples); !typed) return typed;
  if (steps.zero) {
    if (AssertionResult page = Select(form, pgZero); !page) return page;
    Type(form.StartZeroBox, form.StopZeroBox, *steps.zero);
    form.ZeroCheck.UserClick();
  }
  // Item 0 leaves the Reference page unvisited, so only positive items select a reference.
  if (steps.referenceCell > 0) {
    if (AssertionResult page = Select(form, pgReference); !page) return page;
    form.ReferenceCombo.UserSelect(steps.referenceCell);
  }
  if (steps.bound) {
    if (AssertionResult page = Select(form, pgBound); !page) return page;
    Type(form.StartBoundBox, form.StopBoundBox, *steps.bound);
    form.BoundCheck.UserClick();
  }
  if (!steps.fitTabs.empty()) {
    if (AssertionResult page = Select(form, pgFit); !page) return page;
    for (int tab : steps.fitTabs) {
      if (!form.FitFcTab.UserSelect(tab)) return AssertionFailure() << "affinity tab " << tab << " could not be selected";
      form.FitCheck.UserClick();
    }
  }
  // Kinetics comes last and its result is the whole result.
  if (steps.kinetics) return ChooseKinetics(form, *steps.kinetics);
  return AssertionSuccess();
}

AssertionResult LoadAnalysed(TMainForm& form, const std::string& path, const AnalysisSteps& steps) {
  if (!form.Load({.paths = {path}}).loaded) return AssertionFailure() << path << " did not load";
  return Analyse(form, steps);
}

void LetFitWindowsRun(HeadlessWindowSystem& ws, TApplication& app) {
  // The handler keeps a reference to app, so app must outlive every modal call on ws; a dialog
  // still open after its first paint is stopped through the fit progress window's Stop button
  // before Ok is returned.
  ws.OnShowModal = [&app](Panel& form) {
    TDialogWindow* dialog = app.DialogOf(form);
    if (!dialog) return ModalResult::Cancel;
    dialog->FormShow();
    dialog->FormPaint();
    if (!dialog->ClosedItself()) app.FitProgDialog->StopButton.Click();
    return ModalResult::Ok;
  };
}

}  // namespace kelvaris::test
