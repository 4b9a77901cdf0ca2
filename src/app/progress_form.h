// The loading progress window: a caption and a bar from 0 to 10.
#pragma once

#include <atomic>

#include "platform/controls.h"

namespace kelvaris {

class TProgForm {
 public:
  TProgForm() {
    Form.SetVisible(false);
    Form.SetCaption("Loading");
    Bar.SetMax(10);
    StopButton.SetCaption("Stop");
    StopButton.SetVisible(false);
    StopButton.OnClick = [this] { StopRequested = true; };
  }
  Panel Form{"ProgForm"};
  ProgressBar Bar{"ProgressBar"};
  // Shown for a computation that may be ended early; a click sets StopRequested.
  Action StopButton{"ProgStopButton"};
  std::atomic<bool> StopRequested = false;

  void Show(int position) {
    Bar.SetPosition(position);
    Form.SetVisible(true);
  }
  void Hide() { Form.SetVisible(false); }
};

}  // namespace kelvaris
