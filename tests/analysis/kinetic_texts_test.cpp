#include "analysis/kinetic_texts.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/numbers.h"

namespace kelvaris {
namespace {

TEST(KineticTexts, KDWithTheUncertaintyOfKaKdAndTheirCovariance) {
  TCurveKinetics r;
  r.slot[ksKa].value = 1e5;
  r.slot[ksKa].error = 1e4;
  r.slot[ksKd].value = 1e-2;
  r.slot[ksKd].error = 1e-3;
  // var = 1e-6/1e10 + 1e-4 * 1e8/1e20 = 2e-16 (worked by hand).
  EXPECT_EQ(KineticKDText(r, false), FormatMolarWithError(std::sqrt(2e-16), 1e-7));
  EXPECT_EQ(KineticKDText(r, true), FormatScientificWithError(std::sqrt(2e-16), 1e-7));
  // A covariance of 2.5 takes 2 * 1e-2 * 2.5 / 1e15 = 5e-17 off.
  r.kaKdCovariance = 2.5;
  EXPECT_EQ(KineticKDText(r, false), FormatMolarWithError(std::sqrt(1.5e-16), 1e-7));
  // One so large the variance turns negative: no uncertainty.
  r.kaKdCovariance = 50;
  EXPECT_EQ(KineticKDText(r, false), FormatMolar(1e-7));
  EXPECT_EQ(KineticKDText(r, true), FormatMolarExponent(1e-7));
  r.slot[ksKa].value = 0;
  EXPECT_EQ(KineticKDText(r, false), "");
  EXPECT_EQ(HalfLifeText(r), FormatShortestWithError(0, std::log(2.0) / 1e-2));
  r.slot[ksKd].value = 0;
  EXPECT_EQ(HalfLifeText(r), "");
}

TEST(KineticTexts, ResidualSdOverCurvesFittedTogether) {
  TCurveKinetics a, b;
  a.residualSumOfSquares = 6, a.pointsUsed = 5, a.ownFreeParameters = 3;
  b.residualSumOfSquares = 2, b.pointsUsed = 1, b.ownFreeParameters = 1;
  ResidualSum s;
  s.Add(a);
  s.Add(b);
  EXPECT_EQ(s.Text(), "2.000");  // sqrt(8 / 2)
  ResidualSum none;
  none.Add(b);
  EXPECT_EQ(none.Text(), "1.414") << "no degree of freedom: sqrt(SSR)";
}

}  // namespace
}  // namespace kelvaris
