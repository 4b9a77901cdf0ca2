// The interval computations of the Affinity and Kinetics pages, shown in the
// progress window, whose Stop ends them between refits.
#include "app/busy_scope.h"
#include "app/main_form.h"

namespace kelvaris {

FitIntervals TMainForm::ComputeIntervals(const std::function<FitIntervals(const IntervalRun&)>& compute) {
  BusyScope busy(Experiment);
  progress_.StopRequested = false;
  progress_.StopButton.SetVisible(true);
  progress_.Show(0);
  ws_.ProcessMessages();
  IntervalRun run;
  run.stop = &progress_.StopRequested;
  run.progress = [this](double fraction) {
    progress_.Bar.SetPosition(static_cast<int>(fraction * 10));
    ws_.ProcessMessages();
  };
  FitIntervals intervals = compute(run);
  progress_.StopButton.SetVisible(false);
  progress_.Hide();
  return intervals;
}

}  // namespace kelvaris
