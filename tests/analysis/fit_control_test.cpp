/*
 * Tests that a FitControl survives a trip through its two text lines. FitControlLine1 and
 * FitControlLine2 write doubles in four-digit scientific notation and integers as whole numbers.
 * ReadFitControlLine fills the fields of a recognised line in order until a token fails to parse,
 * and keeps the values of the fields it does not reach. It returns false for a line with another
 * tag.
 */
#include "analysis/fit_control.h"

#include <gtest/gtest.h>

#include <string>

#include "model/numbers.h"

namespace kelvaris {
namespace {

// Both lines are read into one FitControl, so the second read adds to what the first set. The into
// argument lets a test start from non-default values, which proves each field is overwritten
// rather than left as it was.
FitControl ReadBack(const FitControl& written, FitControl into = {}) {
  EXPECT_TRUE(ReadFitControlLine(FitControlLine1(written), into));
  EXPECT_TRUE(ReadFitControlLine(FitControlLine2(written), into));
  return into;
}

TEST(FitControlLines, DefaultsAreWrittenAsTheFileHasThem) {
  const FitControl c;
  EXPECT_EQ(FitControlLine1(c), "FitControl1: 1.000e-04 1.000e-20 1.000e+20 5.000e-06");
  EXPECT_EQ(FitControlLine2(c), "FitControl2: 1.000e-02 1.000e-03 1.000e+10 100 1");
}

TEST(FitControlLines, WriteThenReadKeepsEveryFieldToFourDigits) {
  FitControl c;
  c.endChisqChange = 2.5e-5;
  c.lambdaMin = 3.14159e-18;
  c.lambdaMax = 7e15;
  c.rateStep = 1.23456e-7;
  c.amplitudeStep = 0.5;
  c.timeStep = 0.0125;
  c.rateUpperLimit = 1e9;
  c.maxIterations = 40;
  c.displayInterval = 0;
  // Put the reader in a state with other values everywhere.
  FitControl other;
  other.maxIterations = 7;
  other.displayInterval = 9;
  // Starting from other, whose integers differ from c's, shows that maxIterations 40 and
  // displayInterval 0 come from the lines and not from the reader's earlier state.
  const FitControl r = ReadBack(c, other);
  EXPECT_DOUBLE_EQ(r.endChisqChange, 2.5e-5);
  // Four significant digits: 3.14159e-18 is written as 3.142e-18 and read back as that rounded
  // value, and 1.23456e-7 becomes 1.235e-7.
  EXPECT_DOUBLE_EQ(r.lambdaMin, 3.142e-18);
  EXPECT_DOUBLE_EQ(r.lambdaMax, 7e15);
  EXPECT_DOUBLE_EQ(r.rateStep, 1.235e-7);
  EXPECT_DOUBLE_EQ(r.amplitudeStep, 0.5);
  EXPECT_DOUBLE_EQ(r.timeStep, 0.0125);
  EXPECT_DOUBLE_EQ(r.rateUpperLimit, 1e9);
  EXPECT_EQ(r.maxIterations, 40);
  EXPECT_EQ(r.displayInterval, 0);
}

TEST(FitControlLines, TheLineIsTheSameWhateverTheLocaleSeparator) {
  // Writing ignores the locale's decimal separator; with a comma locale a locale-aware format
  // would have produced 1,000e-04 in the file.
  const ScopedDecimalSeparator comma(',');
  EXPECT_EQ(FitControlLine1(FitControl{}), "FitControl1: 1.000e-04 1.000e-20 1.000e+20 5.000e-06");
}

TEST(FitControlLines, ReadingStopsAtTheFirstFieldThatIsNotANumber) {
  struct Row {
    const char* line;
    FitControl expected;
    const char* reason;
  };
  FitControl partial1;
  partial1.endChisqChange = 2e-3;
  FitControl partial2;
  partial2.amplitudeStep = 0.2;
  partial2.timeStep = 0.003;
  partial2.rateUpperLimit = 5e8;
  partial2.maxIterations = 12;
  FitControl comma;
  comma.endChisqChange = 1.5e-4;
  // Tokens longer than any fixed buffer: a 1 with 70 zeros, a whole number
  // behind 70 leading zeros.
  const std::string zeros(70, '0');
  // A 1 followed by 70 zeros is 1e70, so endChisqChange must read as 1e70 and lambdaMin must still
  // get the next token.
  const std::string longDouble = "FitControl1: 1" + zeros + " 2.000e-20";
  // The 70 leading zeros before 12 must still give maxIterations 12 and leave 3 for
  // displayInterval.
  const std::string longInt = "FitControl2: 2.000e-01 3.000e-03 5.000e+08 " + zeros + "12 3";
  FitControl long1;
  long1.endChisqChange = 1e70;
  long1.lambdaMin = 2e-20;
  FitControl long2 = partial2;
  long2.displayInterval = 3;
  // In the 12.5 row the whole-number read takes 12 and stops at '.5', which then fails as the next
  // field, so displayInterval keeps its default.
  const Row rows[] = {
      {"FitControl1: 2.000e-03 x 1.000e+00 1.000e+00", partial1, "the fields after a word keep their values"},
      {"FitControl2: 2.000e-01 3.000e-03 5.000e+08 12", partial2, "a missing last field keeps its value"},
      {"FitControl2: 2.000e-01 3.000e-03 5.000e+08 12.5 3", partial2,
       "a whole number read from '12.5' ends the line as the old reader did"},
      {"FitControl1: 1,500e-04", comma, "a comma is read as the decimal point"},
      {"FitControl1:", FitControl{}, "nothing to read"},
      {longDouble.c_str(), long1, "a long number is read whole, not cut short"},
      {longInt.c_str(), long2, "so is a long whole number"},
  };
  for (const Row& row : rows) {
    FitControl c;
    // A recognised line returns true even when no field parses, as the bare 'FitControl1:' row
    // shows.
    EXPECT_TRUE(ReadFitControlLine(row.line, c)) << row.reason;
    EXPECT_DOUBLE_EQ(c.endChisqChange, row.expected.endChisqChange) << row.reason;
    EXPECT_DOUBLE_EQ(c.lambdaMin, row.expected.lambdaMin) << row.reason;
    EXPECT_DOUBLE_EQ(c.amplitudeStep, row.expected.amplitudeStep) << row.reason;
    EXPECT_DOUBLE_EQ(c.rateUpperLimit, row.expected.rateUpperLimit) << row.reason;
    EXPECT_EQ(c.maxIterations, row.expected.maxIterations) << row.reason;
    EXPECT_EQ(c.displayInterval, row.expected.displayInterval) << row.reason;
  }
}

TEST(FitControlLines, OtherLinesAreNotTaken) {
  FitControl c;
  EXPECT_FALSE(ReadFitControlLine("FitOptions: 1 0 1", c));
  EXPECT_FALSE(ReadFitControlLine("FitControl", c));
  // Refused lines leave the struct untouched, so maxIterations keeps its default of 100.
  EXPECT_EQ(c.maxIterations, 100);
}

}  // namespace
}  // namespace kelvaris
