// The "Fitting" window: it runs the kinetic fit when it is first painted,
// shows the cycle, the curve, the residual SD and the damping as the fit
// goes, and lets the user stop it.
#pragma once

#include <functional>
#include <string>

#include "app/dialogs.h"
#include "platform/controls.h"
#include "platform/window_system.h"

namespace kelvaris {

class TFitProgDialog : public TDialogWindow {
 public:
  static constexpr const char* kHelpTopic = "analysis_pages/kinetics_page/analysis_details.htm";
  // The status bar's green part goes in this many steps of -log10(lambda).
  static constexpr int kLambdaSteps = 7;

  explicit TFitProgDialog(WindowSystem& ws);

  Label CycleLabel{"CycleLabel"};
  Label CurveLabel{"CurveLabel"};
  Label ResSdLabel{"ResSdLabel"};
  Label StatusLabel{"StatusLabel"};
  ProgressBar FitProgressBar{"FitProgressBar"};
  Action StopButton{"StopButton"};  // "Stop" while fitting, then "Close"
  Action HelpButton{"HelpButton"};

  // The green part of the status bar, 0 to kLambdaSteps.
  int LambdaLevel() const { return lambdaLevel_; }

  // The fit, run at the first paint; it reports through Progress and
  // ends with Finish.
  std::function<void()> OnRun;
  // The page's refresh during the fit (graph, table and residuals) and its
  // residual SD text.
  std::function<void()> OnRefresh;
  std::function<std::string()> ResidualText;

  // Fitting curve positions first to last of the kinetic stage.
  void Prepare(int first, int last);
  void FormShow() override;
  void FormPaint() override;
  bool MayClose() const override { return closeRequested_; }
  bool Interactive() const override { return false; }
  bool ClosedItself() const override { return closeRequested_; }

  bool Running() const { return running_; }
  void SetRunning(bool on) { running_ = on; }
  void SetStatus(const std::string& text) { StatusLabel.SetCaption(text); }
  // The engine's progress callback; nonzero asks it to stop.
  int Progress(int a, int b, double lambda, double chisq);
  // After the fit: closes at once when it succeeded, else waits for Close.
  void Finish(bool succeeded);

  void StopButtonClick();
  void HelpButtonClick();

 private:
  WindowSystem& ws_;
  int first_ = 0, last_ = 0;
  int lambdaLevel_ = 0;
  bool painted_ = false;
  bool running_ = false;
  bool closeRequested_ = false;
};

}  // namespace kelvaris
