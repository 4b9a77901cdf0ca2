// The "Hide / Show" dialog: the raw curves grouped by analyte, flow cell,
// injection, curve or concentration, each group an item with a tick that
// hides or shows all its curves, and its "(v/n)" count of visible curves.
#pragma once

#include <functional>
#include <vector>

#include "app/curve_visibility.h"
#include "app/dialogs.h"
#include "platform/canvas.h"
#include "platform/controls.h"

namespace kelvaris {

class THideDialog : public TDialogWindow {
 public:
  THideDialog();

  RadioGroup ListByGroup{"ListByGroup"};  // "Analyte", "Flowcell", "Injection", "Curve", "Concentration"
  CheckListBox HideListBox{"HideListBox"};
  Action DoneButton{"DoneButton"};

  int Mode() const { return ListByGroup.ItemIndex(); }
  // Fills the list for the current mode; ticked items have a visible curve.
  void BuildHideList(const HideListSource& source);
  const std::vector<HideListItem>& Items() const { return items_; }

  // A changed tick: the item's curves are hidden or shown by the owner
  // (`OnApplyItem`), then the item's text gives its new count.
  void HideListBoxClickCheck();
  // Draws item `index` into `rect`: the label from the left, the count
  // right-aligned.
  void HideListBoxDrawItem(Canvas& canvas, int index, const Rect& rect, bool selected) const;

  // The owner rebuilds the list when "List by" changes.
  std::function<void()> OnListByChange;
  // The owner hides (`visible` false) or shows the curves of an item.
  std::function<void(const HideListItem& item, bool visible)> OnApplyItem;

 private:
  std::vector<HideListItem> items_;
};

// The two parts of an item text "(v/n)label": the counts read from it
// (-1 when missing) and the label.
struct HideItemParts {
  int visible = -1;
  int count = -1;
  std::string countPart;  // "(v/n)"
  std::string label;
};
HideItemParts SplitHideItemText(const std::string& text);

}  // namespace kelvaris
