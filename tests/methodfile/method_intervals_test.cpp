// The intervals block of a method file: written with every digit, read
// back equal, and any line it cannot read left out without reading past
// the block.
#include "methodfile/method_intervals.h"

#include <gtest/gtest.h>

#include <limits>

#include "methodfile/method_sections.h"

namespace kelvaris {
namespace {

// The head every case is parsed after: the file's name line, a stamp and a blank line.
constexpr const char* kHead = "Kelvaris 2.00 Method File\n12:00:00  01/02/2024\n\n";
// A Kinetics head with seven tab-separated fields. The second field, 2, is the count of parameter
// lines that follow, as the count cases below show by changing it.
constexpr const char* kGoodHead = "Intervals: Kinetics\t1\t2\t1\t400\t3\t0.125\t0.1375\n";
// A parameter line has seven fields, as many as a MethodParameterInterval holds: a name, an owner,
// a value, and two sides, each with a value and an open flag.
constexpr const char* kGoodLine = "ka\t2\t123456.7\t100000\t150000\t0\t0\n";
// A line after the block that must still be read as its own key.
constexpr const char* kAfter = "Hide: 1\n4\n\n";

MethodFitIntervals Sample() {
  MethodFitIntervals iv;
  iv.kind = MethodFitKind::Affinity;
  iv.flowCell = 3;
  iv.complete = false;
  iv.points = 17;
  iv.free = 4;
  // 0.1 + 0.2 is 0.30000000000000004, not 0.3.
  iv.ssrMin = 0.1 + 0.2;  // needs all seventeen digits
  // An infinite level must round-trip in a head, while a NaN level is refused and a parameter line
  // with an infinite side is left out.
  iv.level = std::numeric_limits<double>::infinity();
  iv.parameters = {{"kd", 2, 1.0 / 3.0, {2.0e-9 / 7.0, false}, {3.1e-3, true}},
                   {"rmax", 0, 98.765432109876543, {-1e-300, true}, {1e300, false}}};
  return iv;
}

TEST(MethodIntervalsTest, ABlockReadsBackEqualBesideTheKinetics) {
  MethodFile written;
  written.settings.stamp = "12:00:00  01/02/2024";
  written.sections.kinetics = {{3, 1, 2, 30, 0.5}};
  // The second block is turned into Kinetics with one parameter, so the two blocks differ in kind
  // and length.
  written.sections.intervals = {Sample(), Sample()};
  written.sections.intervals[1].kind = MethodFitKind::Kinetics;
  written.sections.intervals[1].parameters.pop_back();
  const std::string text = MethodTextPartOf(written) + kAfter;
  MethodFile read = ParseMethodTextPart(text);
  // Written again, the parsed file gives the same text byte for byte.
  EXPECT_EQ(MethodTextPartOf(read) + kAfter, text);
  ASSERT_EQ(read.sections.intervals.size(), 2u);
  for (std::size_t b = 0; b < 2; ++b) {
    const MethodFitIntervals& want = written.sections.intervals[b];
    const MethodFitIntervals& got = read.sections.intervals[b];
    EXPECT_EQ(got.kind, want.kind);
    EXPECT_EQ(got.flowCell, want.flowCell);
    EXPECT_EQ(got.complete, want.complete);
    EXPECT_EQ(got.points, want.points);
    EXPECT_EQ(got.free, want.free);
    EXPECT_EQ(got.ssrMin, want.ssrMin);
    EXPECT_EQ(got.level, want.level);
    ASSERT_EQ(got.parameters.size(), want.parameters.size());
    for (std::size_t k = 0; k < want.parameters.size(); ++k) {
      const MethodParameterInterval &g = got.parameters[k], &w = want.parameters[k];
      EXPECT_EQ(g.name, w.name);
      EXPECT_EQ(g.owner, w.owner);
      EXPECT_EQ(g.value, w.value);
      EXPECT_EQ(g.lower.value, w.lower.value);
      EXPECT_EQ(g.lower.open, w.lower.open);
      EXPECT_EQ(g.upper.value, w.upper.value);
      EXPECT_EQ(g.upper.open, w.upper.open);
    }
  }
  EXPECT_EQ(read.sections.hidden, (std::vector<int>{4}));
}

TEST(MethodIntervalsTest, LinesItCannotReadAreLeftOut) {
  struct Case {
    const char* what;
    std::string block;
    int blocks;      // read
    int parameters;  // of the block read
  };
  const std::string line = kGoodLine;
  // Each case gives a block, the number of blocks that survive, and how many parameters the first
  // keeps. A bad head drops the whole block, while a bad parameter line drops only that line. A
  // count of 2000000000 with one line keeps the one, and a count of 1 reads only one of two lines.
  // When the first line is bad, the good one after it is not read either.
  const Case cases[] = {
      {"a good block", std::string(kGoodHead) + line + line, 1, 2},
      {"an unknown fit", "Intervals: Result\t1\t2\t1\t400\t3\t0.125\t0.1375\n" + line + line, 0, 0},
      {"a flow cell past any instrument's", "Intervals: Kinetics\t10000\t2\t1\t400\t3\t0.1\t0.2\n" + line, 0, 0},
      {"a negative flow cell", "Intervals: Kinetics\t-1\t2\t1\t400\t3\t0.1\t0.2\n" + line, 0, 0},
      {"a negative count", "Intervals: Kinetics\t1\t-2\t1\t400\t3\t0.1\t0.2\n" + line, 0, 0},
      {"a head short of its fields", "Intervals: Kinetics\t1\t2\t1\t400\t3\t0.1\n" + line, 0, 0},
      {"a head with a field too many", "Intervals: Kinetics\t1\t2\t1\t400\t3\t0.1\t0.2\t9\n" + line, 0, 0},
      {"a NaN level", "Intervals: Kinetics\t1\t2\t1\t400\t3\t0.1\tnan\n" + line, 0, 0},
      {"a count past the lines", "Intervals: Kinetics\t1\t2000000000\t1\t400\t3\t0.1\t0.2\n" + line, 1, 1},
      {"a count short of the lines", "Intervals: Kinetics\t1\t1\t1\t400\t3\t0.1\t0.2\n" + line + line, 1, 1},
      {"no name", std::string(kGoodHead) + line + "\t2\t1\t0\t2\t0\t0\n", 1, 1},
      {"a negative owner", std::string(kGoodHead) + line + "ka\t-2\t1\t0\t2\t0\t0\n", 1, 1},
      {"a word for a value", std::string(kGoodHead) + line + "ka\t2\tfast\t0\t2\t0\t0\n", 1, 1},
      {"trailing text after a value", std::string(kGoodHead) + line + "ka\t2\t1x\t0\t2\t0\t0\n", 1, 1},
      {"an infinite side", std::string(kGoodHead) + line + "ka\t2\t1\t0\tinf\t0\t1\n", 1, 1},
      {"an open flag of 2", std::string(kGoodHead) + line + "ka\t2\t1\t0\t2\t2\t0\n", 1, 1},
      {"a field missing", std::string(kGoodHead) + line + "ka\t2\t1\t0\t2\t0\n", 1, 1},
      {"a bad line first", std::string(kGoodHead) + "ka\t2\t1\t0\t2\t0\n" + line, 1, 0},
  };
  for (const Case& c : cases) {
    const MethodFile read = ParseMethodTextPart(std::string(kHead) + c.block + kAfter);
    ASSERT_EQ(static_cast<int>(read.sections.intervals.size()), c.blocks) << c.what;
    if (c.blocks > 0) EXPECT_EQ(static_cast<int>(read.sections.intervals[0].parameters.size()), c.parameters) << c.what;
    // The Hide line after the block must be read as its own key, whatever the block held.
    EXPECT_EQ(read.sections.hidden, (std::vector<int>{4})) << c.what << ": the next key is still read";
  }
}

}  // namespace
}  // namespace kelvaris
