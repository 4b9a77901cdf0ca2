// The intervals computed for each flow cell's fit, kept until that fit
// changes.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "analysis/profile_interval.h"

namespace kelvaris {

class HeldIntervals {
 public:
  // Null when none are held for the flow cell.
  const FitIntervals* Of(int flowCell) const {
    if (flowCell < 0 || static_cast<std::size_t>(flowCell) >= byFlowCell_.size()) return nullptr;
    const auto& held = byFlowCell_[static_cast<std::size_t>(flowCell)];
    return held ? &*held : nullptr;
  }
  void Keep(int flowCell, FitIntervals intervals) {
    if (flowCell < 0) return;
    if (byFlowCell_.size() <= static_cast<std::size_t>(flowCell)) byFlowCell_.resize(static_cast<std::size_t>(flowCell) + 1);
    byFlowCell_[static_cast<std::size_t>(flowCell)] = std::move(intervals);
  }
  void Drop(int flowCell) {
    if (flowCell >= 0 && static_cast<std::size_t>(flowCell) < byFlowCell_.size())
      byFlowCell_[static_cast<std::size_t>(flowCell)].reset();
  }
  void Clear() { byFlowCell_.clear(); }

 private:
  std::vector<std::optional<FitIntervals>> byFlowCell_;
};

// The intervals held for each kind of fit.
struct HeldFitIntervals {
  HeldIntervals affinity, kinetics;
};

}  // namespace kelvaris
