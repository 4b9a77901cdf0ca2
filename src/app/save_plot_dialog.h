// The "Save selected" dialog of the Result page: the titles of the result
// graphs in a check list; "Save" saves every ticked graph.
#pragma once

#include <string>
#include <vector>

#include "app/dialogs.h"

namespace kelvaris {

class TSavePlotDialog : public TDialogWindow {
 public:
  TSavePlotDialog();

  // The titles; choosing an item toggles its tick.
  ListBox GraphList{"GraphList"};
  Action SaveButton{"SaveButton"};
  Action CancelButton{"CancelButton"};

  void Fill(const std::vector<std::string>& titles, const std::vector<bool>& ticked);
  bool Ticked(int item) const {
    return item >= 0 && item < static_cast<int>(ticked_.size()) && ticked_[static_cast<std::size_t>(item)];
  }
  void SetTicked(int item, bool on);
  // The view shows a check beside each item.
  std::function<void()> OnTicksChanged;

 private:
  std::vector<bool> ticked_;
};

}  // namespace kelvaris
