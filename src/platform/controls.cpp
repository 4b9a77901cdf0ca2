/*
 * Gives behaviour to the plain control models. Each setter stores the new value and calls Notify
 * so that observing views follow it, but returns early when nothing changed, so observers and
 * events do not fire for nothing. User* methods do nothing on a disabled control; they then either
 * fire an event the program's setter leaves silent, or share the setter's path. Event handlers run
 * after Notify, so a view already shows the new value when the handler runs.
 */
#include "platform/controls.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace kelvaris {

void Control::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  Notify();
}

void Control::SetVisible(bool on) {
  if (visible_ == on) return;
  visible_ = on;
  Notify();
}

void Control::SetCaption(const std::string& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  Notify();
}

void Control::SetHint(const std::string& hint) {
  if (hint_ == hint) return;
  hint_ = hint;
  Notify();
}

// Ids start at 1 and are never reused, so calling Unobserve with a stale id finds nothing to
// remove.
int Control::Observe(Observer observer) {
  int id = nextObserver_++;
  observers_.emplace(id, std::move(observer));
  return id;
}

void Control::Unobserve(int id) { observers_.erase(id); }

void Control::Notify() {
  // An observer may remove itself while being told.
  auto copy = observers_;
  for (auto& [id, observer] : copy) observer(*this);
}

void EditBox::SetText(const std::string& text) {
  // Modified is set before Assign, so the OnChange that Assign fires already tells whether the
  // user or the program made the change.
  modified_ = false;
  Assign(text);
}

void EditBox::UserSetText(const std::string& text) {
  modified_ = true;
  Assign(text);
}

void EditBox::Assign(const std::string& text) {
  // PreviousText moves only on a real change. Setting the same text twice keeps the older text and
  // fires nothing.
  if (text_ == text) return;
  previous_ = text_;
  text_ = text;
  Notify();
  if (OnChange) OnChange();
}

void EditBox::UserKey(char key) {
  if (!Enabled()) return;
  if (OnKeyPress) OnKeyPress(key);
}

void CheckBox::SetChecked(bool on) {
  if (checked_ == on) return;
  checked_ = on;
  Notify();
  if (OnClick) OnClick();
}

void CheckBox::UserClick() {
  if (!Enabled()) return;
  // Goes through SetChecked, so a click fires OnClick exactly as a program change does.
  SetChecked(!checked_);
}

int ItemList::IndexOf(const std::string& text) const {
  auto it = std::find(items_.begin(), items_.end(), text);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void RadioGroup::SetItems(std::vector<std::string> items) {
  items_ = std::move(items);
  // An index that still fits is kept even when the items at it are new. An index past the end
  // becomes -1; for example, index 3 becomes -1 when two new items are set.
  if (index_ >= Count()) index_ = -1;
  Notify();
}

std::string RadioGroup::ItemText() const {
  return index_ >= 0 && index_ < Count() ? items_[index_] : std::string();
}

void RadioGroup::SetItemIndex(int index) {
  // An out-of-range index means no selection rather than being refused. So SetItemIndex(5) on
  // three items clears the choice, and fires OnClick if something was selected.
  if (index < -1 || index >= Count()) index = -1;
  if (index_ == index) return;
  index_ = index;
  Notify();
  if (OnClick) OnClick();
}

void RadioGroup::UserSelect(int index) {
  if (!Enabled()) return;
  SetItemIndex(index);
}

void ComboBox::SetItems(std::vector<std::string> items) {
  items_ = std::move(items);
  if (index_ >= Count()) index_ = -1;
  Notify();
}

void ComboBox::AddItem(const std::string& text) {
  items_.push_back(text);
  Notify();
}

void ComboBox::Clear() {
  items_.clear();
  index_ = -1;
  Notify();
}

std::string ComboBox::ItemText() const {
  return index_ >= 0 && index_ < Count() ? items_[index_] : std::string();
}

void ComboBox::SetItemIndex(int index) {
  if (index < -1 || index >= Count()) index = -1;
  if (index_ == index) return;
  index_ = index;
  Notify();
}

void ComboBox::UserSelect(int index) {
  if (!Enabled()) return;
  // Unlike SetItemIndex, a bad index is ignored and the selection is kept. A valid index fires
  // OnChange even when it equals the current one.
  if (index < -1 || index >= Count()) return;
  index_ = index;
  Notify();
  if (OnChange) OnChange();
}

void CheckListBox::ClearItems() {
  checked_.clear();
  Clear();
}

void CheckListBox::AddCheckedItem(const std::string& text, bool checked) {
  // After AddItem or SetItems the tick list can be shorter than the items. Padding it with false
  // first puts the new tick at the new item's index.
  checked_.resize(static_cast<std::size_t>(Count()), false);
  checked_.push_back(checked);
  AddItem(text);
}

void CheckListBox::SetItemText(int index, const std::string& text) {
  if (index < 0 || index >= Count() || items_[static_cast<std::size_t>(index)] == text) return;
  items_[static_cast<std::size_t>(index)] = text;
  Notify();
}

bool CheckListBox::Checked(int index) const {
  return index >= 0 && index < static_cast<int>(checked_.size()) && checked_[static_cast<std::size_t>(index)];
}

void CheckListBox::SetChecked(int index, bool on) {
  if (index < 0 || index >= Count() || Checked(index) == on) return;
  checked_.resize(static_cast<std::size_t>(Count()), false);
  checked_[static_cast<std::size_t>(index)] = on;
  Notify();
}

void CheckListBox::UserSetChecked(int index, bool on) {
  // The checks are made here too, so that OnClickCheck fires only when SetChecked really changes a
  // tick.
  if (!Enabled() || index < 0 || index >= Count() || Checked(index) == on) return;
  SetChecked(index, on);
  if (OnClickCheck) OnClickCheck();
}

void ScrollBar::SetRange(int min, int max) {
  min_ = min;
  // A max below min is raised to min. For example, SetRange(10, 5) gives the range 10 to 10 and
  // moves the position to 10.
  max_ = std::max(min, max);
  position_ = std::clamp(position_, min_, max_);
  Notify();
}

void ScrollBar::SetPosition(int position) {
  position = std::clamp(position, min_, max_);
  if (position == position_) return;
  position_ = position;
  Notify();
}

void ScrollBar::SetSteps(int page, int line) {
  page_ = std::max(page, 1);
  line_ = std::max(line, 1);
  Notify();
}

void ScrollBar::UserSetPosition(int position) {
  if (!Enabled()) return;
  // Notifies and fires OnChange even when the clamped position equals the old one.
  position_ = std::clamp(position, min_, max_);
  Notify();
  if (OnChange) OnChange();
}

void UpDown::SetRange(int min, int max) {
  min_ = min;
  max_ = std::max(min, max);
  Notify();
}

void UpDown::SetPosition(int position) {
  position = std::clamp(position, min_, max_);
  bool changed = position != position_;
  position_ = position;
  // The box text is written even when the position did not change, so a typed 500 in a 0..100
  // spinner becomes 100. SetText clears the box's Modified flag and may fire its OnChange.
  if (associate_) associate_->SetText(std::to_string(position_));
  if (changed) Notify();
}

void UpDown::UserSetPosition(int position) {
  if (!Enabled()) return;
  int before = position_;
  SetPosition(position);
  // OnClick fires only if clamping left a different position. A click past Max changes nothing and
  // fires nothing.
  if (position_ != before && OnClick) OnClick();
}

void Action::SetChecked(bool on) {
  if (checked_ == on) return;
  checked_ = on;
  Notify();
}

void Action::Click() {
  if (!Enabled()) return;
  // The toggle comes first, so OnClick sees the new checked state.
  if (checkable_) SetChecked(!checked_);
  if (OnClick) OnClick();
}

void Panel::SetWidth(int w) {
  if (width_ == w) return;
  width_ = w;
  Notify();
}

void Panel::SetColour(int colour) {
  if (colour == colour_) return;
  colour_ = colour;
  Notify();
}

void Panel::SetHeight(int h) {
  if (height_ == h) return;
  height_ = h;
  Notify();
}

int PageControl::AddPage(const std::string& name, const std::string& caption) {
  pages_.push_back(Page{name, caption, true});
  // The first page added becomes active; later additions leave the active page alone.
  if (active_ < 0) active_ = 0;
  Notify();
  return PageCount() - 1;
}

void PageControl::SetPages(const std::vector<std::string>& captions) {
  std::vector<Page> pages;
  for (const std::string& caption : captions) pages.push_back(Page{caption, caption, true});
  // The same captions in the same order make this a no-op, so repeated calls do not notify.
  if (pages.size() == pages_.size() &&
      std::equal(pages.begin(), pages.end(), pages_.begin(),
                 [](const Page& a, const Page& b) { return a.name == b.name && a.caption == b.caption; }))
    return;
  pages_ = std::move(pages);
  if (active_ >= PageCount() || active_ < 0) active_ = PageCount() > 0 ? 0 : -1;
  Notify();
}

int PageControl::IndexOfPage(const std::string& name) const {
  for (int i = 0; i < PageCount(); ++i)
    if (pages_[i].name == name) return i;
  return -1;
}

int PageControl::IndexOfCaption(const std::string& caption) const {
  auto lower = [](std::string s) {
    for (auto& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
  };
  const std::string wanted = lower(caption);
  for (int i = 0; i < PageCount(); ++i)
    if (lower(pages_[i].caption) == wanted) return i;
  return -1;
}

void PageControl::SetPageCaption(int index, const std::string& caption) {
  if (index < 0 || index >= PageCount() || pages_[index].caption == caption) return;
  pages_[index].caption = caption;
  Notify();
}

const std::string& PageControl::ActivePageName() const {
  static const std::string none;
  return active_ >= 0 && active_ < PageCount() ? pages_[active_].name : none;
}

void PageControl::SetActivePageIndex(int index) {
  if (index < 0 || index >= PageCount() || index == active_) return;
  active_ = index;
  Notify();
}

bool PageControl::UserSelect(int index) {
  if (!Enabled() || index < 0 || index >= PageCount()) return false;
  // Choosing the active page again succeeds without asking OnChanging or firing OnChange.
  if (index == active_) return true;
  bool allow = true;
  // allow starts true, so the change goes ahead when there is no handler or the handler leaves it
  // as it is.
  if (OnChanging) OnChanging(allow);
  if (!allow) return false;
  active_ = index;
  Notify();
  if (OnChange) OnChange();
  return true;
}

void Menu::Clear() {
  items_.clear();
  Notify();
}

void Menu::Add(Item item) {
  items_.push_back(std::move(item));
  Notify();
}

void Menu::Popup() {
  if (OnPopup) OnPopup();
}

void Menu::Choose(int index) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  // Disabled items and separators are ignored, as is an index outside the items.
  if (!items_[index].enabled || items_[index].caption == "-") return;
  if (OnClick) OnClick(index);
}

void ProgressBar::SetMax(int max) {
  if (max_ == max) return;
  max_ = max;
  Notify();
}

void ProgressBar::SetPosition(int position) {
  position = std::clamp(position, 0, max_);
  if (position_ == position) return;
  position_ = position;
  Notify();
}

void ControlRegistry::Add(Control& control) {
  // A second control with the same name throws. Because emplace fails first, the registry is left
  // as it was.
  if (!byName_.emplace(control.Name(), &control).second)
    throw std::logic_error("control registered twice: " + control.Name());
  order_.push_back(&control);
}

Control* ControlRegistry::Find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

}  // namespace kelvaris
