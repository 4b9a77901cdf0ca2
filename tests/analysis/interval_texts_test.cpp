// The texts of an interval: each side closed or open, and the caller's
// number format.
#include <gtest/gtest.h>

#include "analysis/interval_texts.h"

namespace kelvaris {
namespace {

TEST(IntervalTextsTest, SidesClosedAndOpen) {
  struct Case {
    IntervalSide lower, upper;
    const char* text;
  } const cases[] = {
      {{2.94123e-6, false}, {3.68915e-6, false}, "[2.941e-6, 3.689e-6]"},
      {{3e-9, true}, {4.5e-4, false}, "[< 3e-9, 0.00045]"},
      {{0.0012, false}, {0.01, true}, "[0.0012, > 0.01]"},
      {{1, true}, {100, true}, "[< 1, > 100]"},
      {{9974.68, false}, {10028.8, false}, "[9975, 1.003e4]"},
      {{-1.5e12, false}, {2.5e105, false}, "[-1.5e12, 2.5e105]"},
  };
  for (const Case& c : cases) {
    const ParameterInterval p{.name = "kd", .owner = 0, .value = 0, .lower = c.lower, .upper = c.upper};
    // Numbers keep at most four significant digits with trailing zeros dropped: 9974.68 becomes
    // 9975 and 10028.8 becomes 1.003e4. An open lower side gets '< ' and an open upper side gets
    // '> '.
    EXPECT_EQ(IntervalText(p), c.text);
  }
  const ParameterInterval p{.name = "KD", .owner = 2, .value = 1, .lower = {0.5, false}, .upper = {2, true}};
  // The caller's formatter replaces only the number, while the open marker still comes from the
  // side: 0.5 becomes 5u and the open 2 becomes '> 20u'.
  EXPECT_EQ(IntervalText(p, [](double v) { return std::to_string(static_cast<int>(v * 10)) + "u"; }),
            "[5u, > 20u]");
  EXPECT_EQ(IntervalSideText(p.upper, true), "> 2");
  EXPECT_EQ(IntervalSideText(p.lower, false), "0.5");
}

TEST(IntervalTextsTest, FindsByNameAndOwner) {
  FitIntervals intervals;
  intervals.parameters = {{.name = "kd", .owner = 1}, {.name = "kd", .owner = 2}, {.name = "ka", .owner = 2}};
  // A match needs both name and owner, compared case-sensitively: 'KD' misses 'kd', and 'ka' with
  // owner 1 is absent, so both give nullptr.
  EXPECT_EQ(FindInterval(intervals, "kd", 2), &intervals.parameters[1]);
  EXPECT_EQ(FindInterval(intervals, "ka", 2), &intervals.parameters[2]);
  EXPECT_EQ(FindInterval(intervals, "ka", 1), nullptr);
  EXPECT_EQ(FindInterval(intervals, "KD", 2), nullptr);
}

}  // namespace
}  // namespace kelvaris
