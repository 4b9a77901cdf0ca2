/*
 * Runs the fit from the window's first paint and serves as the fit's progress callback. Progress
 * pumps the message loop at each report, so a Stop click can clear running_ between reports, and
 * Progress's return value then asks the engine to stop. FormShow clears running_, so
 * SetRunning(true) must come before the first report. Finish turns Stop into Close and closes at
 * once after a success.
 */
#include "app/fit_progress_dialog.h"

#include <algorithm>
#include <cmath>

#include "app/help_file.h"

namespace kelvaris {

TFitProgDialog::TFitProgDialog(WindowSystem& ws) : TDialogWindow("FitProgDialog", "Fitting"), ws_(ws) {
  FitProgressBar.SetMax(100);
  StopButton.SetCaption("Stop");
  StopButton.OnClick = [this] { StopButtonClick(); };
  HelpButton.SetCaption("&Help");
  HelpButton.OnClick = [this] { HelpButtonClick(); };
  for (Control* c : std::initializer_list<Control*>{&Form, &CycleLabel, &CurveLabel, &ResSdLabel, &StatusLabel,
                                                      &FitProgressBar, &StopButton, &HelpButton})
    Controls.Add(*c);
  AddCloseButton(StopButton, ModalResult::Ok);
}

void TFitProgDialog::Prepare(int first, int last) {
  first_ = first;
  last_ = last;
}

// Runs at each showing, so one dialog object can host several fits.
void TFitProgDialog::FormShow() {
  painted_ = false;
  running_ = false;
  closeRequested_ = false;
  lambdaLevel_ = 0;
  CycleLabel.SetCaption("");
  CurveLabel.SetCaption("");
  ResSdLabel.SetCaption("");
  StatusLabel.SetCaption("");
  FitProgressBar.SetPosition(0);
  StopButton.SetCaption("Stop");
  HelpButton.SetEnabled(false);
}

void TFitProgDialog::FormPaint() {
  // The fit runs once, inside the first paint, so that the window is up
  // before the work starts.
  if (painted_) return;
  painted_ = true;
  if (OnRun) OnRun();
}

int TFitProgDialog::Progress(int a, int b, double lambda, double /*chisq*/) {
  StatusLabel.SetCaption("Running");
  ws_.ProcessMessages();
  if (a == -5 && b == 0) {
    CycleLabel.SetCaption("Init");
    StatusLabel.SetCaption("Initializing");
  } else if (a == -1) {
    CurveLabel.SetCaption(std::to_string(b + 1));
    if (last_ != first_)
      FitProgressBar.SetPosition(static_cast<int>(std::lround(100.0 * (b - first_) / (last_ - first_))));
  } else if (b == -4 || b == -3) {
    if (b == -4 && OnRefresh) OnRefresh();
    int n = 0;
    // Example: lambda 1e-3 gives level 3, 1e-9 is clamped to 7, and 10 or a nonpositive lambda
    // gives 0.
    if (lambda > 0) n = static_cast<int>(std::clamp(std::trunc(-std::log10(lambda)), 0.0, double(kLambdaSteps)));
    lambdaLevel_ = n;
    if (ResidualText) ResSdLabel.SetCaption(ResidualText());
    CycleLabel.SetCaption(std::to_string(a));
    FitProgressBar.SetPosition(0);
  } else if (a == 0 && b == -2) {
    CycleLabel.SetCaption("Finish");
    StatusLabel.SetCaption("Finishing");
  }
  // Also nonzero when running_ was never turned on.
  return running_ ? 0 : 1;
}

void TFitProgDialog::Finish(bool succeeded) {
  running_ = false;
  HelpButton.SetEnabled(true);
  StopButton.SetCaption("Close");
  if (succeeded) closeRequested_ = true;
}

void TFitProgDialog::StopButtonClick() {
  if (running_) {
    // The fit notices at its next report.
    running_ = false;
    StopButton.SetCaption("Close");
    return;
  }
  closeRequested_ = true;
}

void TFitProgDialog::HelpButtonClick() { ws_.ShowHelp(kHelpFile, kHelpTopic); }

}  // namespace kelvaris
