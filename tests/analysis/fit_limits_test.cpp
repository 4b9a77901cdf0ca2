/*
 * Tests how rates stuck at a bound are found and reported. RatesAtLimits lists each free, unlinked
 * rate that sits at 0 or at the upper limit. FitStatusWithLimits appends a note explaining each
 * one to the status text. KineticKDText and KineticKDOf refuse to give a KD built from such a
 * rate.
 */
#include "analysis/fit_limits.h"

#include <gtest/gtest.h>

#include <vector>

#include "analysis/fit_status.h"
#include "analysis/kinetic_texts.h"

namespace kelvaris {
namespace {

TEST(FitLimits, EachFloatingRateAtALimitIsNamedOnceWithWhatItMeans) {
  // Curves 0 and 1 share one analyte's parameters, curve 1 following
  // curve 0; curve 2 has its own.
  std::vector<TCurveKinetics> records(3);
  for (TCurveKinetics& r : records) {
    r.model = 3;
    for (int slot : {ksKm, ksKa, ksKd}) r.slot[slot] = {1e5, 0, 0, 1};
  }
  records[1].slot[ksKd] = {0, 0, 0, 1, 1};  // follows curve 0: no limit of its own
  records[0].slot[ksKm].value = 1e10;
  records[2].slot[ksKd].value = 0;
  records[2].slot[ksKa] = {0, 0, 2, 0};  // fixed at 0: the user's choice, not a limit
  const int curves[] = {0, 1, 2};
  // Only two rates count: curve 0's km at 1e10 and curve 2's kd at 0. Curve 1's kd follows curve
  // 0, and curve 2's ka is fixed, so neither is reported.
  const std::vector<RateAtLimit> limits = RatesAtLimits(records, curves, 1e10);
  ASSERT_EQ(limits.size(), 2u);
  EXPECT_EQ(FitStatusWithLimits(frOk, limits, 1e10),
            "Fit OK; km at its limit 1.00e10: mass transport does not limit the binding; "
            "kd at its limit 0: the dissociation is too slow to measure in this window");
  EXPECT_EQ(LimitNotesOf("Fit OK"), "");
  EXPECT_TRUE(StatusSaysConverged(FitStatusWithLimits(frOk, limits, 1e10)));
  // Only a frOk base counts as converged; the appended notes don't change that, and an empty
  // status is not converged.
  EXPECT_FALSE(StatusSaysConverged(FitStatusWithLimits(frIterationLimit, limits, 1e10)));
  EXPECT_FALSE(StatusSaysConverged(""));
}

TEST(FitLimits, AKDFromARateAtALimitIsNoNumber) {
  struct Row {
    double ka, kd;
    const char* text;
    const char* reason;
  };
  const Row rows[] = {
      {1e5, 1e-3, "10.0nM", "both measured"},
      {1e5, 0, "n.d.", "kd at 0: the dissociation was too slow to see"},
      {1e10, 1e-3, "n.d.", "ka at the rate upper limit"},
      {1e5, 1e10, "n.d.", "kd at the rate upper limit"},
      {0, 1e-3, "", "no ka yet"},
  };
  for (const Row& row : rows) {
    TCurveKinetics r;
    r.model = 2;
    r.slot[ksKa].value = row.ka;
    r.slot[ksKd].value = row.kd;
    // 10.0nM is kd/ka = 1e-3/1e5 = 1e-8 M; a rate at 0 or at the upper limit gives n.d., and a
    // zero ka gives empty text.
    EXPECT_EQ(KineticKDText(r, false, false, 1e10), row.text) << row.reason;
    EXPECT_EQ(KineticKDOf(r, 1e10).known, std::string(row.text) == "10.0nM") << row.reason;
  }
}

}  // namespace
}  // namespace kelvaris
