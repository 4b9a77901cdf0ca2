// The main window's idle step: whenever the window system has nothing
// waiting, buttons whose state depends on several things catch up.
#include "app/chop_dialog.h"
#include "app/main_form.h"

namespace kelvaris {

void TMainForm::ApplicationIdle() {
  for (TPlot* plot : {&DataPlot, &FromPlot, &ToPlot, &FitPlot, &KinPlot, &ResPlot})
    if (plot->IsBlanked()) plot->SetBlanked(false);
  UndoButton.SetEnabled(UndoList.Count() > 0 && UndoList.Cursor() > 0);
  RedoButton.SetEnabled(UndoList.Count() > 0 && UndoList.Cursor() < UndoList.Count());
  const int page = Pages.ActivePageIndex();
  if (page == pgKinetics) {
    const TLigand* ligand = SelectedKineticLigand();
    const bool modelled = ligand && ligand->Model != 0;
    for (Action* button : {&OptionsButton, &FitButton, &EstimateButton}) button->SetEnabled(modelled);
    for (Action* button : {&FixButton, &FloatButton}) button->SetEnabled(modelled && KinGrid.HasSelection());
  }
  if (page == pgScheme && openChop_) openChop_->Idle();
}

}  // namespace kelvaris
