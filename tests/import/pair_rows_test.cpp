// The pair-column rows as the headerless, headed and flow-cell-labelled
// readers share them: numbers read exactly as ParseNumber reads them, rows
// as lines, exports' separators and line ends, and large texts read in two
// halves with the result of one.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "import/data_readers.h"
#include "model/numbers.h"
#include "reader_results.h"

namespace kelvaris {
namespace {

using Read = test::ReaderResult;

Read ReadAs(DataFormat format, const std::string& text) { return test::ReadAs(format, text); }

std::vector<double> Responses(const RawRun& run, int c) {
  const double* p = run.curves.ResponseOf(c);
  return {p, p + run.curves.PointCount[c]};
}

std::vector<double> Times(const RawRun& run, int c) {
  const double* p = run.curves.TimeOf(c);
  return {p, p + run.curves.PointCount[c]};
}

// Each response, read from a row, is bit for bit what ParseNumber gives for
// its text, and the double the decimal names (rounded to nearest, ties to
// even; past the largest double an infinity, below the smallest zero).
TEST(PairRows, NumbersReadExactlyAsTyped) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::string text;
    double value;
  } cases[] = {
      {"0.1", 0.1},
      {"-0", -0.0},
      {"00012", 12},
      {"123456789012345", 123456789012345.0},
      {"1234567890123456789", 1234567890123456768.0},
      {"9007199254740993", 9007199254740992.0},
      {"0.30000000000000004", 0.30000000000000004},
      {"3.141592653589793238462643383279", 3.141592653589793},
      {"1.0000000000000002220446049250313", 1.0000000000000002},
      {"-0.700000762939453", -0.700000762939453},
      {"1e5", 1e5},
      {"1E-5", 1e-5},
      {"1e+5", 1e5},
      {"-2.5e-3", -2.5e-3},
      {"6.06060606060606E-08", 6.06060606060606e-08},
      {"+5", 5},
      {"5.", 5},
      {".5", 0.5},
      {"-.5", -0.5},
      {"1.7976931348623157e308", std::numeric_limits<double>::max()},
      {"1.8e308", inf},
      {"1e400", inf},
      {"-1e400", -inf},
      {"2.2250738585072014e-308", std::numeric_limits<double>::min()},
      {"4.9e-324", std::numeric_limits<double>::denorm_min()},
      {"1e-400", 0},
      {"1,5", 1.5},
      {"-0,25", -0.25},
      {"1,5e3", 1500},
      {"1,234.5", 0},
      {"1.5RU", 1.5},
      {"0x10", 10},
      {"1e", 0},
      {"inf", 0},
      {"-nan", 0},
  };
  for (const char separator : {'.', ','}) {
    ScopedDecimalSeparator locale(separator);
    std::string text;
    for (std::size_t k = 0; k < std::size(cases); ++k) text += std::to_string(k) + "\t" + cases[k].text + "\n";
    Read r = ReadAs(DataFormat::HeaderlessPairText, text);
    ASSERT_TRUE(r.ok) << r.message.text;
    ASSERT_EQ(r.run.curves.PointCount[0], static_cast<int>(std::size(cases)));
    for (std::size_t k = 0; k < std::size(cases); ++k) {
      const double got = r.run.curves.ResponseOf(0)[k];
      EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(ParseNumber(cases[k].text, 0)))
          << cases[k].text << " locale " << separator;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(cases[k].value))
          << cases[k].text << " gives " << got << " locale " << separator;
    }
  }
}

// What exports put around their rows: a TAB before every CR LF, a
// byte-order mark, lines of bare separators, no final line feed, commas.
TEST(PairRows, ExportsLoseNoPoint) {
  struct Case {
    DataFormat format;
    std::string text;
    std::vector<std::vector<double>> responses;
    const char* why;
  } cases[] = {
      {DataFormat::HeadedPairText, "a_X \ta_Y \t\r\n0 \t1 \t\r\n1 \t2 \t\r\n2 \t3 \t\r\n", {{1, 2, 3}},
       "a TAB before every line end"},
      {DataFormat::FlowCellText, "\xef\xbb\xbf" "Fc=1-13_X\tFc=1-13_Y\t\r\n0\t1\t\r\n1\t2\t\r\n", {{1, 2}},
       "a labelled header with a TAB before its line end, after a byte-order mark"},
      {DataFormat::HeadedPairText, "t,r,t,r\n,,,\n0,1,0,5\n,,,\n1,2,1,6", {{1, 2}, {5, 6}},
       "comma-separated, lines of bare commas, no final line feed"},
      {DataFormat::FlowCellText, "Fc=1-11_X,Fc=1-11_Y,Fc=2-11_X,Fc=2-11_Y\r\n0.5,1.25,0.5,-3e-2\r\n1,2,,\r\n",
       {{1.25, 2}, {-3e-2}}, "comma-separated labels; an empty pair gives no point"},
      {DataFormat::HeaderlessPairText, "\xef\xbb\xbf" "0\t1\n\t\n1\t2\t9\t9\n2\t3", {{1, 2, 3}},
       "a line longer than the first is one row; the last line is read"},
      {DataFormat::HeadedPairText, "Time\tResp\n0\t1\nCurve\tX\tY\nRun 1; Cy 4\t1.8E-05\t329\n1\t2\n", {{1, 2}},
       "a second table of text rows gives no point"},
      {DataFormat::HeadedPairText, "Probe \xff_X\tProbe \xff_Y\n0\t1\n1\t2\n\xff" "2\t3\n", {{1, 2}},
       "a Latin-1 byte 255 in the header is text; in the rows it ends the data"},
  };
  for (const Case& c : cases) {
    Read r = ReadAs(c.format, c.text);
    ASSERT_TRUE(r.ok) << c.why << ": " << r.message.text;
    ASSERT_EQ(r.run.curves.CurveCount, static_cast<int>(c.responses.size())) << c.why;
    for (std::size_t k = 0; k < c.responses.size(); ++k)
      EXPECT_EQ(Responses(r.run, static_cast<int>(k)), c.responses[k]) << c.why << " curve " << k;
  }
}

// A file without a final line feed ends where its buffer ends: the bytes
// that happen to lie after it in memory (here a separator and a pair) are
// no part of it. Each text is the file; `after` what follows it in memory.
TEST(PairRows, TheLastRowEndsWithTheBuffer) {
  struct Case {
    DataFormat format;
    std::string text;
    std::string after;
    std::vector<std::vector<double>> responses;
  } cases[] = {
      {DataFormat::HeadedPairText, "T1\tR1\tT2\tR2\n0\t1\t0\t3\n1\t2.5", "\t1\t9\n", {{1, 2.5}, {3}}},
      {DataFormat::HeadedPairText, "T1,R1,T2,R2\n0,1,0,3\n1,2.5", ",1,9\n", {{1, 2.5}, {3}}},
      {DataFormat::HeaderlessPairText, "0\t1\t0\t3\n1\t2.5", "\t1\t9\n", {{1, 2.5}, {3}}},
      {DataFormat::FlowCellText, "Fc=1-1_X\tFc=1-1_Y\tFc=2-1_X\tFc=2-1_Y\n0\t1\t0\t3\n1\t2.5", "\t1\t9\n",
       {{1, 2.5}, {3}}},
  };
  for (const Case& c : cases) {
    const std::string memory = c.text + c.after;
    Read r;
    r.ok = ReaderFor(c.format)(std::string_view(memory).substr(0, c.text.size()), ReaderOptions{}, r.run, r.message,
                               nullptr);
    ASSERT_TRUE(r.ok) << c.text << ": " << r.message.text;
    for (std::size_t k = 0; k < c.responses.size(); ++k)
      EXPECT_EQ(Responses(r.run, static_cast<int>(k)), c.responses[k]) << c.text << " curve " << k;
  }
}

// A text large enough to be read in two halves, with rows of every kind;
// the expected points are written down while the text is made.
struct Mixed {
  std::string text;
  std::vector<std::vector<double>> times{3}, responses{3};
  std::vector<std::vector<TPointFlags>> flags{3};
};

Mixed MixedRows(int lines) {
  Mixed m;
  for (int i = 0; i < lines; ++i) {
    const std::string t = std::to_string(i);
    if (i % 1000 == 999) {
      m.text += i % 2000 == 999 ? "\n" : "\t\t\t\n";  // no number: no row
      continue;
    }
    m.text += t + "\t" + t + ".5";
    m.times[0].push_back(i);
    m.responses[0].push_back(i + 0.5);
    m.flags[0].push_back(0);
    if (i % 7 == 0) {
      m.text += "\t\t";  // an empty pair
    } else {
      m.text += "\t" + t + "\t-" + t;
      m.times[1].push_back(i);
      m.responses[1].push_back(-i);
      m.flags[1].push_back(0);
    }
    if (i % 3 != 0) {  // otherwise the row ends after curve 1
      m.text += "\t" + t + "\t" + (i % 11 == 0 ? "2.5e1:" + std::to_string(i % 5) : std::string("2.5e1"));
      m.times[2].push_back(i);
      m.responses[2].push_back(25);
      m.flags[2].push_back(i % 11 == 0 ? static_cast<TPointFlags>(i % 5) : 0);
    }
    if (i % 17 == 0) m.text += "\t";
    if (i + 1 < lines) m.text += i % 13 == 0 ? "\r\n" : "\n";
  }
  return m;
}

TEST(PairRows, TwoHalvesGiveTheRowsOfOne) {
  const Mixed m = MixedRows(300000);
  ASSERT_GT(m.text.size(), 6u << 20);
  const std::string headed = "t\tr\tt\tr\tt\tr\n" + m.text;
  Read r = ReadAs(DataFormat::HeadedPairText, headed);
  ASSERT_TRUE(r.ok) << r.message.text;
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(Times(r.run, c), m.times[c]) << c;
    EXPECT_EQ(Responses(r.run, c), m.responses[c]) << c;
    const TPointFlags* f = r.run.curves.FlagsOf(c);
    EXPECT_EQ(std::vector<TPointFlags>(f, f + r.run.curves.PointCount[c]), m.flags[c]) << c;
    for (int k = r.run.curves.PointCount[c]; k < r.run.curves.Capacity; ++k)
      ASSERT_EQ(r.run.curves.TimeOf(c)[k], 0) << "room past the points stays clear";
  }
}

// An over-long pair late in the text ends the read there: the rows before
// it stay, in both halves' share.
TEST(PairRows, AnOverLongPairInTheSecondHalfKeepsTheRowsBefore) {
  Mixed m = MixedRows(300000);
  const std::size_t cut = m.text.find('\n', m.text.size() * 4 / 5) + 1;
  const std::string text = "t\tr\tt\tr\tt\tr\n" + m.text.substr(0, cut) + "1\t" + std::string(80, '2') + "\n" +
                           m.text.substr(cut);
  Read r = ReadAs(DataFormat::HeadedPairText, text);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message.text, "Unreadable format");
  const std::string before = m.text.substr(0, cut);
  int rows = 0;
  for (std::size_t at = 0; at < before.size();) {
    const std::size_t lf = before.find('\n', at);
    if (before.substr(at, lf - at).find_first_of("0123456789") != std::string::npos) ++rows;
    at = lf + 1;
  }
  EXPECT_EQ(r.run.curves.PointCount[0], rows);
  EXPECT_EQ(Responses(r.run, 0), std::vector<double>(m.responses[0].begin(), m.responses[0].begin() + rows));
}

}  // namespace
}  // namespace kelvaris
