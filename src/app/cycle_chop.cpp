/*
 * Cuts the selected raw curves at ascending cut times and renumbers the injections to make room
 * for the pieces. ForEachPiece walks one curve's times and reports each piece's point span and the
 * cut it began at. ChopCurves runs that walk twice, once to count the curves to allocate and once
 * to fill them, so the two agree. ChopInjectionNumbers gives each injection its new number, and
 * piece k of a curve takes its injection's new number plus k.
 */
#include "app/cycle_chop.h"

#include <algorithm>
#include <new>

namespace kelvaris {

namespace {

// Curves past the end of `selected` count as not selected.
bool IsSelected(const std::vector<bool>& selected, int c) {
  return c >= 0 && c < static_cast<int>(selected.size()) && selected[static_cast<std::size_t>(c)];
}

// Calls piece(k, first, last, cut) for every piece of curve c: points
// first..last - 1, their times counted from `cut`.
template <typename Fn>
void ForEachPiece(const TCurveSet& raw, int c, const std::vector<double>& marks, Fn piece) {
  const int n = raw.PointCount[static_cast<std::size_t>(c)];
  if (n < 1) {  // an empty curve stays one
    piece(0, 0, 0, 0.0);
    return;
  }
  const double* t = raw.TimeOf(c);
  const double lastTime = t[n - 1];
  std::size_t next = 0;  // the mark that is the current cut
  double cut = marks.empty() ? lastTime : marks[0];
  double begunAt = 0;
  int first = 0, k = 0;
  for (int i = 0; i < n; ++i) {
    // A point after the current cut closes the piece before it and starts the next. Once the marks
    // run out, the cut becomes the last time, which no point exceeds. Example: times 0..5 in steps
    // of 1 and a mark at 2.5 give points 0..2, then points 3..5 begun at 2.5. A mark before the
    // first point gives an empty first piece.
    if (!(t[i] > cut)) continue;
    piece(k++, first, i, begunAt);
    first = i;
    begunAt = cut;
    ++next;
    cut = next < marks.size() ? marks[next] : lastTime;
  }
  piece(k, first, n, begunAt);
}

}  // namespace

std::vector<int> ChopInjectionNumbers(const std::vector<TCurveInfo>& info, const std::vector<bool>& selected,
                                      int marks) {
  int highest = 0;
  for (const TCurveInfo& i : info) highest = std::max(highest, i.Injection);
  // Injections below 1 are never marked or renumbered.
  std::vector<bool> cut(static_cast<std::size_t>(highest) + 1, false);
  for (std::size_t c = 0; c < info.size(); ++c)
    if (IsSelected(selected, static_cast<int>(c)) && info[c].Injection >= 1) cut[info[c].Injection] = true;
  std::vector<int> number(static_cast<std::size_t>(highest) + 1, 0);
  int offset = 0;
  // Example: injections 1..3, a selected curve in injection 1 and two marks give the numbers 1, 4
  // and 5. That curve's pieces then take 1, 2 and 3.
  for (int t = 1; t <= highest; ++t) {
    number[static_cast<std::size_t>(t)] = t + offset;
    if (cut[static_cast<std::size_t>(t)]) offset += marks;
  }
  return number;
}

bool ChopCurves(const TCurveSet& raw, const std::vector<TCurveInfo>& info,
                const std::vector<TCurveKinetics>& kinetics, const std::vector<bool>& selected,
                const std::vector<double>& marks, ChopOutcome& out) {
  const int n = std::min(raw.CurveCount, static_cast<int>(info.size()));
  if (n < 1 || marks.empty()) return false;
  int curves = 0;
  for (int c = 0; c < n; ++c) {
    if (!IsSelected(selected, c)) {
      ++curves;
      continue;
    }
    // The curves are counted with the same walk the fill uses, so the allocation matches.
    ForEachPiece(raw, c, marks, [&](int, int, int, double) { ++curves; });
  }
  const std::vector<int> number = ChopInjectionNumbers(info, selected, static_cast<int>(marks.size()));
  auto renumbered = [&](int injection) {
    return injection >= 1 && injection < static_cast<int>(number.size()) ? number[static_cast<std::size_t>(injection)]
                                                                         : injection;
  };

  ChopOutcome made;
  // `made` is filled on its own and moved into `out` only at the end, so a failed allocation
  // leaves `out` as it was.
  try {
    made.raw.Allocate(curves, raw.Capacity);
    made.info.reserve(static_cast<std::size_t>(curves));
    made.kinetics.reserve(static_cast<std::size_t>(curves));
  } catch (const std::bad_alloc&) {
    return false;
  }
  TCurveSet& to = made.raw;
  int o = 0;
  auto addCurve = [&](int c, int injection) {
    // Each curve of the new set is its own source.
    to.SourceCurve[static_cast<std::size_t>(o)] = o;
    to.CurveFlags[static_cast<std::size_t>(o)] = raw.CurveFlags[static_cast<std::size_t>(c)];
    TCurveInfo copy = info[static_cast<std::size_t>(c)];
    copy.Injection = injection;
    made.info.push_back(copy);
    // A curve without a kinetics entry gets a default one.
    made.kinetics.push_back(c < static_cast<int>(kinetics.size()) ? kinetics[static_cast<std::size_t>(c)]
                                                                   : TCurveKinetics{});
    return o++;
  };
  for (int c = 0; c < n; ++c) {
    const int injection = renumbered(info[static_cast<std::size_t>(c)].Injection);
    if (!IsSelected(selected, c)) {
      const int d = addCurve(c, injection);
      const int points = raw.PointCount[static_cast<std::size_t>(c)];
      std::copy_n(raw.TimeOf(c), points, to.TimeOf(d));
      std::copy_n(raw.ResponseOf(c), points, to.ResponseOf(d));
      std::copy_n(raw.FlagsOf(c), points, to.FlagsOf(d));
      std::copy_n(raw.IndexOf(c), points, to.IndexOf(d));
      to.PointCount[static_cast<std::size_t>(d)] = points;
      continue;
    }
    const double* t = raw.TimeOf(c);
    const double* r = raw.ResponseOf(c);
    const TPointFlags* f = raw.FlagsOf(c);
    ForEachPiece(raw, c, marks, [&](int k, int first, int last, double cut) {
      const int d = addCurve(c, injection + k);
      // Piece 0 keeps its times; later pieces count theirs from their cut. Every piece's point
      // indices restart at 0.
      for (int i = first; i < last; ++i) to.Append(d, k == 0 ? t[i] : t[i] - cut, r[i], f[i], i - first);
    });
  }
  out = std::move(made);
  return true;
}

}  // namespace kelvaris
