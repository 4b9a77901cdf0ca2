// Small files whose first line or row count describes far more than they
// hold. Every reader must refuse them with the allocation message or size
// the raw stage by what the file holds, never by the product of columns
// and line feeds.
#include <gtest/gtest.h>

#include <string>

#include "import/data_readers.h"

namespace kelvaris {
namespace {

struct Read {
  bool ok = false;
  RawRun run;
  ReadMessage message;
};

Read ReadAs(DataFormat format, const std::string& text) {
  Read r;
  r.ok = ReaderFor(format)(text, ReaderOptions{}, r.run, r.message, nullptr);
  return r;
}

std::string Repeat(const std::string& piece, int n) {
  std::string s;
  s.reserve(piece.size() * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) s += piece;
  return s;
}

// The column line of each fixed-shape format with `tabs` TABs (an odd
// number gives tabs + 1 columns, half as many curves), and the lines that
// come before it.
struct Shape {
  DataFormat format;
  std::string before;  // lines before the column line
  std::string columns; // the column line without its line feed
};

std::vector<Shape> Shapes(int tabs) {
  const std::string t(static_cast<std::size_t>(tabs), '\t');
  return {
      {DataFormat::HeaderlessPairText, "", "0" + t},
      {DataFormat::HeadedPairText, "", Repeat("a\t", tabs) + "a"},
      {DataFormat::FlowCellText, "", "F" + t},
      {DataFormat::TwoChannelText, "", "_Data" + t},
      {DataFormat::Version3Text, "Version 3\nrun\nnote\n", "x" + t},
      {DataFormat::KeyedText, "Vers 3.41 Data\n", "Time" + t},
  };
}

// What the reader delivered fits the budget of the file's size, or the
// reader refused the allocation.
void ExpectBounded(const Read& r, std::size_t fileBytes, const std::string& what) {
  if (!r.ok) {
    EXPECT_EQ(r.message.text, "Bad allocation request") << what;
    EXPECT_FALSE(r.run.curves.Exists()) << what;
    return;
  }
  const long long curves = r.run.curves.CurveCount;
  const long long cost = curves * (r.run.curves.Capacity + kPointsPerCurve);
  EXPECT_LE(cost, kRawPointsPerFileByte * static_cast<long long>(fileBytes)) << what;
}

// Lines that hold nothing give no curve any room: thousands of curves by
// thousands of empty lines load as empty curves of one point's room.
TEST(HostileShapes, EmptyRowsTakeNoRoom) {
  for (const Shape& s : Shapes(3999)) {
    // Version 3 needs its concentration line to get as far as allocating.
    const std::string concentrations = s.format == DataFormat::Version3Text ? Repeat("c 1 ", 2001) + "\n" : "";
    const std::string text = s.before + s.columns + "\n" + concentrations + std::string(4000, '\n');
    const std::string what = FormatDescription(s.format);
    Read r = ReadAs(s.format, text);
    ASSERT_TRUE(r.ok) << what << ": " << r.message.text;
    EXPECT_GE(r.run.curves.CurveCount, 2000) << what;
    EXPECT_EQ(r.run.curves.Capacity, 1) << what;
    ExpectBounded(r, text.size(), what);
  }
}

// Rows that do hold a point each, under a line of thousands of columns: the
// flat layout would need columns x rows; the file holds far less, and the
// read is refused.
TEST(HostileShapes, ManyColumnsOverManyShortRowsAreRefused) {
  for (const Shape& s : Shapes(3999)) {
    const std::string concentrations = s.format == DataFormat::Version3Text ? Repeat("c 1 ", 2001) + "\n" : "";
    const std::string text = s.before + s.columns + "\n" + concentrations + Repeat("0\t1\n", 4000);
    const std::string what = FormatDescription(s.format);
    Read r = ReadAs(s.format, text);
    EXPECT_FALSE(r.ok) << what;
    ExpectBounded(r, text.size(), what);
  }

  // ROI blocks fill every cell of every row, empty fields repeating the one
  // before: thousands of columns over thousands of one-byte rows.
  const std::string roi = "Beta 2\n\rTime\tROI" + std::string(4000, '\t') + "\r" + Repeat("x\r", 4000) + "\n\r";
  Read r = ReadAs(DataFormat::RoiBlockText, roi);
  EXPECT_FALSE(r.ok);
  ExpectBounded(r, roi.size(), "ROI");
}

// A version-3 file without its concentration line is refused before any
// curve is allocated, however many it describes.
TEST(HostileShapes, Version3ChecksItsConcentrationLineFirst) {
  const std::string text = "Version 3\nrun\nnote\nx" + std::string(4000, '\t') + "\n" + std::string(4000, '\n');
  Read r = ReadAs(DataFormat::Version3Text, text);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message.text, "Unreadable format");
  EXPECT_FALSE(r.run.curves.Exists());
}

// Well-formed files of every fixed-shape format keep the room of their
// longest curve: one row of data each, and a pair that spills over its
// line into the next row read.
TEST(HostileShapes, RoomFollowsTheRowsThatHoldPoints) {
  Read r = ReadAs(DataFormat::HeaderlessPairText, "0\t1\n\n1\t2\t2\t3\n\n\n");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.run.curves.Capacity, 3) << "the third point comes from the second pair of a line";
  EXPECT_EQ(r.run.curves.PointCount[0], 3);
  EXPECT_EQ(r.run.curves.ResponseOf(0)[2], 3);

  r = ReadAs(DataFormat::HeadedPairText, "Time\tResp\n\n0\t1\n\n1\t2\n");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.run.curves.Capacity, 2);
  EXPECT_EQ(r.run.curves.PointCount[0], 2);
}

}  // namespace
}  // namespace kelvaris
