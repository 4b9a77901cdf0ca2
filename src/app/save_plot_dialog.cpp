/*
 * Builds the "Save selected" dialog and keeps the ticks in ticked_, apart from the list control.
 * Fill and SetTicked both change ticks and then call OnTicksChanged, so the view can redraw its
 * checks.
 */
#include "app/save_plot_dialog.h"

namespace kelvaris {

TSavePlotDialog::TSavePlotDialog() : TDialogWindow("SavePlotDialog", "Save selected") {
  SaveButton.SetCaption("Save");
  CancelButton.SetCaption("Cancel");
  for (Control* c : std::initializer_list<Control*>{&GraphList, &SaveButton, &CancelButton}) Controls.Add(*c);
  AddCloseButton(SaveButton, ModalResult::Ok);
  AddCloseButton(CancelButton, ModalResult::Cancel);
  // With no item chosen the index may be out of range; Ticked then gives false and SetTicked
  // ignores it.
  GraphList.OnChange = [this] {
    const int item = GraphList.ItemIndex();
    SetTicked(item, !Ticked(item));
  };
}

void TSavePlotDialog::Fill(const std::vector<std::string>& titles, const std::vector<bool>& ticked) {
  GraphList.SetItems(titles);
  // All ticks start false. A shorter `ticked` leaves the remaining titles unticked, and extra
  // entries are ignored.
  ticked_.assign(titles.size(), false);
  for (std::size_t i = 0; i < titles.size() && i < ticked.size(); ++i) ticked_[i] = ticked[i];
  if (OnTicksChanged) OnTicksChanged();
}

void TSavePlotDialog::SetTicked(int item, bool on) {
  if (item < 0 || item >= static_cast<int>(ticked_.size())) return;
  ticked_[static_cast<std::size_t>(item)] = on;
  if (OnTicksChanged) OnTicksChanged();
}

}  // namespace kelvaris
