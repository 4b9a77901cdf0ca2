// The Zero and Crop pages: the window each stage works in and its switch;
// Crop can also average its points.
#pragma once

#include "platform/controls.h"

namespace kelvaris {

struct ZeroPage {
  EditBox StartZeroBox{"StartZeroBox"};
  EditBox StopZeroBox{"StopZeroBox"};
  CheckBox ZeroCheck{"ZeroCheck"};
};

struct CropPage {
  EditBox StartCropBox{"StartCropBox"};
  EditBox StopCropBox{"StopCropBox"};
  CheckBox CropCheck{"CropCheck"};
  CheckBox CropAverageCheck{"CropAverageCheck"};
  EditBox CropSecondsBox{"CropSecondsBox"};
};

}  // namespace kelvaris
