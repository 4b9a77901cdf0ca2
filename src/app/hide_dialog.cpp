/*
 * Lists the raw curves in groups, one checkable row per group, each row's text being "(v/n)label"
 * with v visible curves out of n. Building fills `items_` row for row beside the list box, so row
 * k and `items_[k]` describe the same group. A tick change finds the first row whose tick
 * disagrees with the count in its own text, hands that group to the owner through `OnApplyItem`
 * and rewrites the count. Drawing splits the same text to paint the label on the left and the
 * count on the right.
 */
#include "app/hide_dialog.h"

#include "model/sample_layout.h"

namespace kelvaris {

// "List by" starts at `hmAnalyte`; a change is only passed on to `OnListByChange`, and the owner
// rebuilds the list.
THideDialog::THideDialog() : TDialogWindow("HideDialog", "Hide / Show") {
  ListByGroup.SetCaption("List by");
  ListByGroup.SetItems({"Analyte", "Flowcell", "Injection", "Curve", "Concentration"});
  ListByGroup.SetItemIndex(hmAnalyte);
  ListByGroup.OnClick = [this] {
    if (OnListByChange) OnListByChange();
  };
  HideListBox.OnClickCheck = [this] { HideListBoxClickCheck(); };
  DoneButton.SetCaption("Done");
  for (Control* c : std::initializer_list<Control*>{&Form, &ListByGroup, &HideListBox, &DoneButton})
    Controls.Add(*c);
  AddCloseButton(DoneButton, ModalResult::Ok);
}

void THideDialog::BuildHideList(const HideListSource& source) {
  HideListBox.ClearItems();
  // `items_` is replaced in row order; `HideListBoxClickCheck` relies on row k matching
  // `items_[k]`.
  items_ = BuildHideItems(Mode(), source);
  for (const HideListItem& item : items_) {
    // Without raw data each row reads "(0/0)label", so it starts unticked.
    const std::string text = source.raw ? HideItemText(item, *source.raw) : "(0/0)" + item.label;
    // The tick comes from the count just written, so every row's tick and count agree after
    // building.
    HideListBox.AddCheckedItem(text, SplitHideItemText(text).visible >= 1);
  }
}

// For "(3/5)Analyte 1": close is 4, countPart "(3/5)", label "Analyte 1", slash 2, visible 3 and
// count 5. With no ')' the whole text is the label and both counts stay -1. If the text does not
// start with '(' or has no '/' before the ')', the parts are still split but both counts stay -1.
HideItemParts SplitHideItemText(const std::string& text) {
  HideItemParts parts;
  const std::size_t close = text.find(')');
  if (close == std::string::npos) {
    parts.label = text;
    return parts;
  }
  parts.countPart = text.substr(0, close + 1);
  parts.label = text.substr(close + 1);
  const std::size_t slash = text.find('/');
  if (text.empty() || text[0] != '(' || slash == std::string::npos || slash > close) return parts;
  const int v = ReadWholeNumber(text.substr(1, slash - 1));
  const int n = ReadWholeNumber(text.substr(slash + 1, close - slash - 1));
  parts.visible = v;
  parts.count = n;
  return parts;
}

void THideDialog::HideListBoxClickCheck() {
  // The changed item is the first whose tick disagrees with its count.
  for (int k = 0; k < HideListBox.Count(); ++k) {
    const HideItemParts parts = SplitHideItemText(HideListBox.Items()[static_cast<std::size_t>(k)]);
    const bool ticked = HideListBox.Checked(k);
    // A count of -1 reads as none visible, so an unticked row with no count is skipped.
    if (ticked == (parts.visible > 0)) continue;
    // Only rows that have a group notify the owner.
    if (k < static_cast<int>(items_.size()) && OnApplyItem) OnApplyItem(items_[static_cast<std::size_t>(k)], ticked);
    // A missing count (-1) is written as 0.
    const int n = std::max(parts.count, 0);
    // The new count assumes the group is now wholly shown or wholly hidden: ticking "(0/4)x" gives
    // "(4/4)x", and unticking "(2/4)x" gives "(0/4)x".
    HideListBox.SetItemText(k, "(" + std::to_string(ticked ? n : 0) + "/" + std::to_string(n) + ")" + parts.label);
    // A group without curves cannot be shown: a tick left on it would
    // disagree with its count for good and take every later click.
    if (n == 0) HideListBox.SetChecked(k, false);
    // Only the first disagreeing row is handled for each click.
    return;
  }
}

void THideDialog::HideListBoxDrawItem(Canvas& canvas, int index, const Rect& rect, bool selected) const {
  if (index < 0 || index >= HideListBox.Count()) return;
  const HideItemParts parts = SplitHideItemText(HideListBox.Items()[static_cast<std::size_t>(index)]);
  Brush brush;
  brush.colour = selected ? colours::Navy : colours::White;
  canvas.SetBrush(brush);
  canvas.FillRect(rect);
  Font font = canvas.GetFont();
  font.colour = selected ? colours::White : colours::Black;
  canvas.SetFont(font);
  canvas.TextOut(rect.left + 2, rect.top, parts.label);
  const std::string count = parts.countPart + " ";
  // The trailing space in `count` keeps the count clear of the right edge; its left end is placed
  // `TextWidth(count)` back from `rect.right + 2`.
  canvas.TextOut(rect.right + 2 - canvas.TextWidth(count), rect.top, count);
}

}  // namespace kelvaris
