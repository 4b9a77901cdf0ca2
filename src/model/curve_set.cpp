/*
 * Sizes, resets and releases one stage's flat per-point and per-curve arrays. Allocate and
 * AllocateUnfilled both call Release first, so no earlier array survives, then share
 * NumberPointsAndResetCurves for the point numbering and the per-curve vectors. AllocateUnfilled
 * only resizes the point arrays; its reader appends points and then calls ClearUnusedPoints for
 * the slots past each PointCount.
 */
#include "model/curve_set.h"

#include <algorithm>
#include <numeric>

namespace kelvaris {

void TCurveSet::NumberPointsAndResetCurves(int curves, int capacity) {
  // Two curves of capacity 3 give PointIndex 0,1,2,0,1,2: each row counts from 0 on its own.
  PointIndex.resize(static_cast<std::size_t>(curves) * static_cast<std::size_t>(capacity));
  for (int c = 0; c < curves; ++c) {
    auto* row = PointIndex.data() + static_cast<std::size_t>(c) * capacity;
    std::iota(row, row + capacity, 0);
  }
  PointCount.assign(curves, 0);
  SourceCurve.assign(curves, 0);
  CurveFlags.assign(curves, 1);
}

void TCurveSet::Allocate(int curves, int capacity, bool withModel) {
  // Both factors are widened to std::size_t before multiplying, so a large curves × capacity is
  // not computed in int.
  const std::size_t total = static_cast<std::size_t>(curves) * static_cast<std::size_t>(capacity);
  Release();
  Response.assign(total, 0.0);
  Time.assign(total, 0.0);
  PointFlags.assign(total, 0);
  NumberPointsAndResetCurves(curves, capacity);
  // Without withModel, Model stays empty from Release.
  if (withModel) Model.assign(total, 0.0);
  CurveCount = curves;
  Capacity = capacity;
}

void TCurveSet::AllocateUnfilled(int curves, int capacity) {
  const std::size_t total = static_cast<std::size_t>(curves) * static_cast<std::size_t>(capacity);
  Release();
  Response.resize(total);
  Time.resize(total);
  PointFlags.resize(total);
  NumberPointsAndResetCurves(curves, capacity);
  CurveCount = curves;
  Capacity = capacity;
}

void TCurveSet::ClearUnusedPoints() {
  for (int c = 0; c < CurveCount; ++c) {
    // With Capacity 100 and PointCount[1] = 60, curve 1 clears slots 160 to 199;
    // Offset(CurveCount) is the array size, so the last curve clears to the end.
    const std::size_t from = Offset(c) + static_cast<std::size_t>(PointCount[c]);
    const std::size_t to = Offset(c + 1);
    std::fill(Time.begin() + from, Time.begin() + to, 0.0);
    std::fill(Response.begin() + from, Response.begin() + to, 0.0);
    std::fill(PointFlags.begin() + from, PointFlags.begin() + to, 0);
  }
}

void TCurveSet::Release() {
  // Swap with empty vectors so the memory really goes back.
  BulkArray<double>().swap(Response);
  BulkArray<double>().swap(Time);
  BulkArray<TPointFlags>().swap(PointFlags);
  BulkArray<std::int32_t>().swap(PointIndex);
  std::vector<int>().swap(PointCount);
  std::vector<int>().swap(SourceCurve);
  std::vector<TCurveFlags>().swap(CurveFlags);
  BulkArray<double>().swap(Model);
  CurveCount = 0;
  Capacity = 0;
}

}  // namespace kelvaris
