// The Zero and Crop pages: their switches, windows and the Crop page's
// point averaging, and the two stages run with the page's settings.
#include <utility>

#include "app/main_form.h"
#include "processing/crop_stage.h"
#include "processing/zero_stage.h"

namespace kelvaris {

// Wires the Zero and Crop pages. Each window box reports to WindowBoxChange with its stage, and
// each numeric box sends its key presses to NumericBoxKey with its page, so typing can be undone.
void TMainForm::CreateZeroCropControls() {
  ZeroCheck.SetCaption("Zero");
  ZeroCheck.OnClick = [this] { ZeroCheckClick(); };
  StartZeroBox.OnChange = [this] { WindowBoxChange(stZero, StartZeroBox); };
  StopZeroBox.OnChange = [this] { WindowBoxChange(stZero, StopZeroBox); };
  CropCheck.SetCaption("Crop");
  CropCheck.OnClick = [this] { CropCheckClick(); };
  CropAverageCheck.SetCaption("Average");
  // Toggling averaging reruns Crop at once, but only with data loaded, no busy state and Crop
  // switched on.
  CropAverageCheck.OnClick = [this] {
    if (!Experiment.DataLoaded || Experiment.Busy || !Experiment.Switches.Crop) return;
    RunChain(stCrop);
    RefreshActivePage();
  };
  // The averaging span starts at 1.
  CropSecondsBox.SetText("1");
  // An edit is recorded first. The recompute is then scheduled rather than run, and only while
  // Crop and averaging are both on.
  CropSecondsBox.OnChange = [this] {
    NumericBoxEdited(CropSecondsBox, pgCrop);
    if (!Experiment.DataLoaded || Experiment.Busy || !Experiment.Switches.Crop || !CropAverageCheck.Checked()) return;
    ScheduleRecompute(stCrop);
  };
  StartCropBox.OnChange = [this] { WindowBoxChange(stCrop, StartCropBox); };
  StopCropBox.OnChange = [this] { WindowBoxChange(stCrop, StopCropBox); };
  for (auto [box, page] : {std::pair{&StartZeroBox, pgZero}, std::pair{&StopZeroBox, pgZero},
                           std::pair{&StartCropBox, pgCrop}, std::pair{&StopCropBox, pgCrop},
                           std::pair{&CropSecondsBox, pgCrop}})
    box->OnKeyPress = [this, box, page](char key) { NumericBoxKey(*box, page, key); };
}

void TMainForm::RegisterZeroCropControls() {
  for (Control* c : std::initializer_list<Control*>{&StartZeroBox, &StopZeroBox, &ZeroCheck, &StartCropBox,
                                                      &StopCropBox, &CropCheck, &CropAverageCheck, &CropSecondsBox})
    Controls.Add(*c);
}

// Clears both pages' windows and switches. CropSecondsBox keeps its text.
void TMainForm::ResetZeroCropControls() {
  StartZeroBox.SetText("");
  StopZeroBox.SetText("");
  ZeroCheck.SetChecked(false);
  StartCropBox.SetText("");
  StopCropBox.SetText("");
  CropCheck.SetChecked(false);
  CropAverageCheck.SetChecked(false);
}

// Does nothing while Zero is off. If the stage fails, a warning is shown and the Zero box is
// unchecked.
void TMainForm::RunZeroStage() {
  if (!Experiment.Switches.Zero) return;
  ws_.SetCursor(crStageFirst);  // the Zero stage's busy cursor
  if (!ZeroStage(Experiment, StartZeroBox.Text(), StopZeroBox.Text())) {
    ws_.MessageBox("An error occurred while Zeroing the data.\nThe Zero function has been turned off.", "Error",
                   MsgButtons::Ok, MsgIcon::Warning);
    // The same as the user switching the stage off.
    ZeroCheck.SetChecked(false);
  }
}

void TMainForm::RunCropStage() {
  if (!Experiment.Switches.Crop) return;
  ws_.SetCursor(crStageFirst + 1);  // the Crop stage's busy cursor
  const CropResult result = CropStage(Experiment, StartCropBox.Text(), StopCropBox.Text(),
                                      CropAverageCheck.Checked(), CropSecondsBox.Text());
  // Too few points also returns the cursor to default before the box is unchecked. The Failed case
  // leaves the cursor as it is.
  if (result == CropResult::NotEnoughPoints) {
    ws_.MessageBox("Not enough points in selected region", "Crop Error", MsgButtons::Ok, MsgIcon::None);
    ws_.SetCursor(crDefault);
    CropCheck.SetChecked(false);
  } else if (result == CropResult::Failed) {
    ws_.MessageBox("An error occurred while Cropping the data.\nThe Crop function has been turned off.", "Error",
                   MsgButtons::Ok, MsgIcon::Warning);
    CropCheck.SetChecked(false);
  }
}

// The switch and the page caption follow the box first. The undo entry is skipped while busy, so
// program-made changes are not recorded. Switching off frees the Zero stage before the chain
// reruns.
void TMainForm::ZeroCheckClick() {
  Experiment.Switches.Zero = ZeroCheck.Checked();
  Pages.SetPageCaption(pgZero, Experiment.Switches.Zero ? "ZERO" : "Zero");
  if (!Experiment.Busy) UndoList.RecordCheck(ZeroCheck, pgZero, ZeroCheck.Checked(), stZero);
  if (!Experiment.DataLoaded || Experiment.Busy) return;
  if (!Experiment.Switches.Zero) Experiment.FreeStages(stZero);
  RunChain(stZero);
  RefreshActivePage();
}

void TMainForm::CropCheckClick() {
  Experiment.Switches.Crop = CropCheck.Checked();
  Pages.SetPageCaption(pgCrop, Experiment.Switches.Crop ? "CROP" : "Crop");
  if (!Experiment.Busy) UndoList.RecordCheck(CropCheck, pgCrop, CropCheck.Checked(), stCrop);
  if (!Experiment.DataLoaded || Experiment.Busy) return;
  Experiment.FreeStages(stCrop);  // on or off: rebuilt from scratch
  RunChain(stCrop);
  RefreshActivePage();
}

}  // namespace kelvaris
