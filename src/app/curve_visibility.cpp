/*
 * Builds the groups the "Hide / Show" list shows and writes hiding back into the data.
 * BuildHideItems groups curve indices by one field of the curve info, or by sample-table cell.
 * HideItemText labels each group with how many of its curves lack cfHiddenInjection.
 * SyncSampleGridFlags carries those flags onto the sample and analyte tables. SetCutLevels writes
 * cut levels into the raw points behind a selection on any stage's graph, reached through each
 * stage curve's SourceCurve and point index.
 */
#include "app/curve_visibility.h"

#include <algorithm>

#include "model/flags.h"
#include "model/numbers.h"
#include "model/sample_layout.h"
#include "table/kelvaris_grid.h"

namespace kelvaris {

namespace {

// Returns the indices 0..count-1 that `in` accepts, in ascending order.
std::vector<int> CurvesWhere(int count, const std::function<bool(int)>& in) {
  std::vector<int> curves;
  for (int c = 0; c < count; ++c)
    if (in(c)) curves.push_back(c);
  return curves;
}

}  // namespace

std::vector<double> DistinctDescending(const std::vector<double>& values) {
  // Insertion from the front: an equal value is skipped, a larger one
  // takes the place of the first smaller one, which moves on down.
  std::vector<double> list;
  // Example: 3, 5, 3, 1 gives [3]. Then 5 swaps in front of 3, giving [5, 3]; the second 3 is
  // skipped and 1 is appended, giving [5, 3, 1].
  for (double v : values) {
    bool placed = false;
    for (double& kept : list) {
      if (v == kept) {
        placed = true;
        break;
      }
      if (v > kept) std::swap(v, kept);
    }
    if (!placed) list.push_back(v);
  }
  return list;
}

std::vector<HideListItem> BuildHideItems(int mode, const HideListSource& s) {
  std::vector<HideListItem> items;
  if (!s.raw || !s.info) return items;
  // Curves beyond either the curve set or the info list are left out.
  const int n = std::min(s.raw->CurveCount, static_cast<int>(s.info->size()));
  if (n < 1) return items;
  const std::vector<TCurveInfo>& info = *s.info;
  switch (mode) {
    case hmAnalyte:
      // Every analyte 1..analyteCount gets an item, even one with no curves.
      for (int a = 1; a <= s.analyteCount; ++a)
        items.push_back({s.analyteName ? s.analyteName(a) : std::string(),
                         CurvesWhere(n, [&](int c) { return info[c].Analyte == a; })});
      break;
    case hmFlowCell: {
      int last = 0;
      // Flow cells run from 1 to the largest one found. A number with no curves gives no item, and
      // 0 or below is never listed.
      for (int c = 0; c < n; ++c) last = std::max(last, info[c].FlowCell);
      for (int f = 1; f <= last; ++f) {
        std::vector<int> curves = CurvesWhere(n, [&](int c) { return info[c].FlowCell == f; });
        if (!curves.empty()) items.push_back({s.flowCellName ? s.flowCellName(f) : std::string(), std::move(curves)});
      }
      break;
    }
    case hmInjection: {
      if (!s.sampleGrid) break;
      const TKelvarisGrid& grid = *s.sampleGrid;
      // Row 0 and column 0 hold the headers that make up each label. Blocked cells give no item.
      const int rows = grid.RowCount() - 1;
      for (int col = 1; col < grid.ColCount(); ++col)
        for (int row = 1; row <= rows; ++row) {
          if (grid.GetBlocked(col, row)) continue;
          const int injection = InjectionOfCell(col, row, rows);
          items.push_back({"Inj " + grid.Cell(col, 0) + grid.Cell(0, row) + "  [" + grid.Cell(col, row) + "]",
                           CurvesWhere(n, [&](int c) { return info[c].Injection == injection; })});
        }
      break;
    }
    case hmCurve:
      // Labels count from 1, while the item holds the 0-based curve.
      for (int c = 0; c < n; ++c) items.push_back({"Curve " + std::to_string(c + 1), {c}});
      break;
    case hmConcentration: {
      if (!s.concentrationOf) break;
      std::vector<double> of(static_cast<std::size_t>(n));
      for (int c = 0; c < n; ++c) of[static_cast<std::size_t>(c)] = s.concentrationOf(info[c].Injection);
      // A mass per volume is a group of its own, labelled in its unit.
      auto mass = [&](int c) { return s.massOf && s.massOf(info[c].Injection); };
      // Each distinct concentration, largest first, gives up to two items: first its curves that
      // massOf does not mark, then those it does. Without massOf, no curve is marked.
      for (double v : DistinctDescending(of))
        for (bool m : {false, true}) {
          std::vector<int> curves =
              CurvesWhere(n, [&](int c) { return of[static_cast<std::size_t>(c)] == v && mass(c) == m; });
          if (!curves.empty()) items.push_back({FormatConcentration(v, m), std::move(curves)});
        }
      break;
    }
    default:
      break;
  }
  return items;
}

std::string HideItemText(const HideListItem& item, const TCurveSet& raw) {
  int visible = 0;
  for (int c : item.curves)
    if (c >= 0 && c < raw.CurveCount && !(raw.CurveFlags[static_cast<std::size_t>(c)] & cfHiddenInjection)) ++visible;
  return "(" + std::to_string(visible) + "/" + std::to_string(item.curves.size()) + ")" + item.label;
}

void SyncSampleGridFlags(const TCurveSet& raw, const std::vector<TCurveInfo>& info, TKelvarisGrid& sampleGrid,
                         TKelvarisGrid& analyteGrid, const std::function<double(const std::string&)>& cellValue) {
  const int rows = sampleGrid.RowCount() - 1;
  const int n = std::min(raw.CurveCount, static_cast<int>(info.size()));
  for (int col = 1; col < sampleGrid.ColCount(); ++col)
    for (int row = 1; row <= rows; ++row) {
      if (sampleGrid.GetBlocked(col, row)) continue;
      const int injection = InjectionOfCell(col, row, rows);
      bool hidden = true;  // an injection without curves counts as hidden
      for (int c = 0; c < n && hidden; ++c)
        if (info[static_cast<std::size_t>(c)].Injection == injection &&
            !(raw.CurveFlags[static_cast<std::size_t>(c)] & cfHiddenInjection))
          hidden = false;
      sampleGrid.SetHidden(col, row, hidden);
      // SetBlocked takes `hidden` either way, so a cell whose injection shows again is unblocked.
      // Cells whose value reads below 0 are left alone.
      if (analyteGrid.InGrid(col, row) && cellValue(sampleGrid.Cell(col, row)) >= 0)
        analyteGrid.SetBlocked(col, row, hidden);
    }
}

DataRect SortedRect(double xa, double xb, double ya, double yb) {
  return DataRect{std::min(xa, xb), std::max(xa, xb), std::min(ya, yb), std::max(ya, yb)};
}

int SetCutLevels(const TCurveSet& set, TCurveSet& raw, const DataRect& rect, int level, bool hide,
                 const std::function<bool(int curve)>& counts) {
  int changed = 0;
  for (int c = 0; c < set.CurveCount; ++c) {
    if (!counts(c)) continue;
    const int source = set.SourceCurve[static_cast<std::size_t>(c)];
    // Curves whose source lies outside the raw set are skipped, as are points whose index lies
    // outside their raw curve.
    if (source < 0 || source >= raw.CurveCount) continue;
    const int rawPoints = raw.PointCount[static_cast<std::size_t>(source)];
    TPointFlags* rawFlags = raw.FlagsOf(source);
    const double* t = set.TimeOf(c);
    const double* r = set.ResponseOf(c);
    const std::int32_t* index = set.IndexOf(c);
    for (int k = 0, n = set.PointCount[static_cast<std::size_t>(c)]; k < n; ++k) {
      if (!rect.Contains(t[k], r[k])) continue;
      const std::int32_t i = index[k];
      if (i < 0 || i >= rawPoints) continue;
      TPointFlags& f = rawFlags[i];
      // Hiding never lowers a deeper level, and unhiding clears only levels below `level`. On
      // stage 2 (level 12) a point at level 13 stays either way, while an unhide on the raw graph
      // (level 15) clears any lower level.
      if (CutLevel(f) >= level) continue;
      const TPointFlags before = f;
      // Only the cut-level bits change. A point already at level 0 that is unhidden is not
      // counted.
      f = (f & ~pfCutLevelMask) | (hide ? static_cast<TPointFlags>(level) : 0u);
      if (f != before) ++changed;
    }
  }
  return changed;
}

}  // namespace kelvaris
