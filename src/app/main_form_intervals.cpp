// The interval computations of the Affinity and Kinetics pages, shown in the
// progress window, whose Stop ends them between refits.
#include <optional>

#include "app/busy_scope.h"
#include "app/main_form.h"
#include "app/stop_timer.h"

namespace kelvaris {

FitIntervals TMainForm::ComputeIntervals(const std::function<FitIntervals(const IntervalRun&)>& compute) {
  BusyScope busy(Experiment);
  progress_.StopRequested = false;
  // Without a window to press it in, the time limit presses Stop.
  std::optional<StopTimer> limit;
  if (IntervalTimeLimit >= 0) limit.emplace(progress_.StopRequested, IntervalTimeLimit);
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
  IntervalTimeLimitReached = limit && limit->Fired() && !intervals.complete;
  limit.reset();
  progress_.StopButton.SetVisible(false);
  progress_.Hide();
  return intervals;
}

}  // namespace kelvaris
