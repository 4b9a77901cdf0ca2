/*
 * Collects the computed profile intervals that apply to one kinetic curve. Each slot's interval is
 * looked up under the model's name for that slot and under the curve that owns the slot's value
 * once links are followed, so a linked slot reports the interval of the curve it follows.
 */
#include "analysis/curve_intervals.h"

#include <cstddef>

#include "analysis/interval_texts.h"

namespace kelvaris {

namespace {

// The curve whose own value `raw`'s slot shows, following links; a chain
// longer than the records (a loop) stops where it is.
int SlotOwner(std::span<const TCurveKinetics> records, int raw, int slot) {
  // At most one step per record, so a loop of links ends after records.size() steps instead of
  // running forever.
  for (std::size_t steps = 0; steps < records.size(); ++steps) {
    const KineticParameter& p = records[static_cast<std::size_t>(raw)].slot[slot];
    if (!p.linked || p.linkTarget < 0 || static_cast<std::size_t>(p.linkTarget) >= records.size() ||
        p.linkTarget == raw)
      break;
    raw = p.linkTarget;
  }
  return raw;
}

}  // namespace

std::vector<ParameterInterval> CurveIntervals(const FitIntervals& intervals, std::span<const TCurveKinetics> records,
                                              int raw) {
  std::vector<ParameterInterval> out;
  if (raw < 0 || static_cast<std::size_t>(raw) >= records.size()) return out;
  const int model = records[static_cast<std::size_t>(raw)].model;
  for (int slot = ksKm; slot < kKineticSlots; ++slot)
    if (const ParameterInterval* p =
            FindInterval(intervals, KineticSlotName(model, slot), SlotOwner(records, raw, slot)))
      out.push_back(*p);
  // KD is added only when ka and kd resolve to the same owner; a curve whose ka follows another
  // curve but whose kd is its own gets no KD interval.
  const int ka = SlotOwner(records, raw, ksKa);
  if (ka == SlotOwner(records, raw, ksKd))
    if (const ParameterInterval* p = FindInterval(intervals, "KD", ka)) out.push_back(*p);
  return out;
}

}  // namespace kelvaris
