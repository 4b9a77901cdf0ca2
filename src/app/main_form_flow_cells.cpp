// The flow-cell selectors: the Affinity and Kinetics tabs, the reference
// list and the flow-cell filter offer the flow cells that hold curves, so
// a run recorded on flow cells 3 and 4 alone opens on them. Each selector's
// position maps to its flow cell through one list.
#include <algorithm>
#include <cctype>

#include "app/main_form.h"

namespace kelvaris {

namespace {

std::string Lower(std::string s) {
  for (auto& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

int PositionOf(const std::vector<int>& cells, int flowCell) {
  const auto at = std::find(cells.begin(), cells.end(), flowCell);
  return at == cells.end() ? -1 : static_cast<int>(at - cells.begin());
}

}  // namespace

int TMainForm::TabFlowCell(int tab) const {
  const int k = std::max(tab, 0);
  return k < static_cast<int>(offeredCells_.size()) ? offeredCells_[static_cast<std::size_t>(k)] : k + 1;
}

int TMainForm::ItemFlowCell(int item) const {
  if (item <= 0) return 0;
  return item <= static_cast<int>(offeredCells_.size()) ? offeredCells_[static_cast<std::size_t>(item - 1)] : item;
}

int TMainForm::KineticTabOf(int flowCell) const { return PositionOf(offeredCells_, flowCell); }

std::string TMainForm::FlowCellTabName(int flowCell) const {
  if (flowCell > 0 && flowCell < static_cast<int>(Experiment.Ligands.size()))
    return Experiment.Ligands[static_cast<std::size_t>(flowCell)].Name;
  return std::to_string(flowCell);
}

void TMainForm::RefreshFlowCellSelectors() {
  if (Experiment.Ligands.empty()) Experiment.ExtendLigands(0);
  RefreshLigandTable();
  FillFlowCellSelectors(ReferenceItemIndex(), FlowCellFilter());
}

void TMainForm::SelectReferenceFlowCell(int flowCell) { FillFlowCellSelectors(flowCell, FlowCellFilter()); }

void TMainForm::SelectFlowCellFilter(int flowCell) { FillFlowCellSelectors(ReferenceItemIndex(), flowCell); }

void TMainForm::FillFlowCellSelectors(int reference, int filter) {
  // The flow cells that hold curves; every flow cell while none does (a
  // method read before its data). A chosen reference or filter stays on
  // offer, so that a method reads as it was saved.
  const int count = std::max(static_cast<int>(Experiment.Ligands.size()), 1);
  std::vector<bool> offered(static_cast<std::size_t>(std::max({count, reference + 1, filter + 1})), false);
  bool any = false;
  for (const TCurveInfo& info : Experiment.CurveInfo)
    if (info.FlowCell > 0 && info.FlowCell < count) {
      offered[static_cast<std::size_t>(info.FlowCell)] = true;
      any = true;
    }
  for (int f = 1; f < count && !any; ++f) offered[static_cast<std::size_t>(f)] = true;
  for (int f : {reference, filter})
    if (f > 0) offered[static_cast<std::size_t>(f)] = true;
  offeredCells_.clear();
  for (std::size_t f = 1; f < offered.size(); ++f)
    if (offered[f]) offeredCells_.push_back(static_cast<int>(f));

  std::vector<std::string> filters{"All " + Lower(Experiment.Ligands.empty() ? "" : Experiment.Ligands[0].Name) + "s"};
  std::vector<std::string> references{"None"};
  for (int f : offeredCells_) {
    filters.push_back(FlowCellTabName(f));
    references.push_back(FlowCellTabName(f));
  }
  FcListBox.SetItems(filters);
  FcListBox.SetItemIndex(PositionOf(offeredCells_, filter) + 1);
  ReferenceCombo.SetItems(references);
  ReferenceCombo.SetItemIndex(PositionOf(offeredCells_, reference) + 1);
}

}  // namespace kelvaris
