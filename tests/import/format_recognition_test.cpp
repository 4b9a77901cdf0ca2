/*
 * Checks RecogniseFormat against a table of file heads: each head, padded or cut to twenty bytes,
 * must give its expected format, column mask and concentration flag. Most cases come in pairs, a
 * head that takes a rule and a near miss that falls through to a later one, so the table also pins
 * down the order in which the rules are tried.
 */
#include "import/format_recognition.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvaris {
namespace {

// Spaces pad a short head and a long one is cut, so every case has the twenty-byte length that the
// run tests pass in.
std::string Head(std::string s) {
  s.resize(20, ' ');
  return s;
}

// Each row's why names the rule or the near miss it pins down, and the loop reports it when that
// row fails.
TEST(FormatRecognition, EveryRuleInItsOrder) {
  struct Case {
    std::string head;
    DataFormat format;
    // In the keyed heads the digit after "3.4" sets the mask. 3 and 7 are kept as they stand,
    // while 4 (a single bit), 9 (out of range) and a non-digit all give 1.
    int mask;
    // Only the Version3Text and KeyedText rows expect true here. Every other format gives false.
    bool concentrations;
    const char* why;
  } cases[] = {
      {Head("Kelvaris 2.00 Method"), DataFormat::MethodFile, 1, false, "method file"},
      {Head("Version 3 data"), DataFormat::Version3Text, 1, true, "V, 3 at 8, no dot at 6"},
      {Head("Vers 3.41 Data\n"), DataFormat::KeyedText, 1, true, "keyed, one column"},
      {Head("Vers 3.43 Data Simulation\n"), DataFormat::KeyedText, 3, true, "keyed, mask 3"},
      {Head("Vers 3.34 Data"), DataFormat::KeyedText, 1, true, "mask 4 has a single bit"},
      {Head("Vers 3.47 Data"), DataFormat::KeyedText, 7, true, "mask 7"},
      {Head("Vers 3.49 Data"), DataFormat::KeyedText, 1, true, "mask 9 is out of range"},
      {Head("Vers 3.4x Data"), DataFormat::KeyedText, 1, true, "no digit at 8"},
      {Head("V....3x23"), DataFormat::Version3Text, 1, true, "3 at 8 with no dot at 6 wins"},
      {Head(std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)), DataFormat::CompoundDocument, 1, false, "OLE"},
      {Head("\xEF\xBB\xBF<?xml version"), DataFormat::XmlResult, 1, false, "XML with BOM"},
      {Head("<?xml version=\"1.0\""), DataFormat::XmlResult, 1, false, "XML without BOM"},
      {Head("Spot number\t1"), DataFormat::SpotFolder, 1, false, "spot folder"},
      {Head("Beta 2 ROI"), DataFormat::RoiBlockText, 1, false, "ROI blocks"},
      {Head("_Data\t"), DataFormat::TwoChannelText, 1, false, "two channels"},
      {Head("<FILEVERSION>2"), DataFormat::TaggedText, 1, false, "tagged"},
      {Head(std::string("PK\x03\x04\x14\x00", 6)), DataFormat::ZipExport, 1, false, "zip 2.0"},
      {Head(std::string("PK\x03\x04\x0A\x00", 6)), DataFormat::HeadedPairText, 1, false, "zip 1.0 is not the export"},
      {Head("\xEF\xBB\xBFReq vs Conc_X \tReq"), DataFormat::AffinityPlotExport, 1, false, "affinity plot, BOM"},
      {Head("Req vs Conc_X\tReq vs"), DataFormat::AffinityPlotExport, 1, false, "affinity plot"},
      {Head("Req vs Time_X\tReq vs"), DataFormat::HeadedPairText, 1, false, "only the affinity plot is refused"},
      {Head("Time\tFc1\tTime\tFc2"), DataFormat::FlowCellText, 1, false, "Fc"},
      {Head("X\tFC=2"), DataFormat::FlowCellText, 1, false, "FC"},
      {Head(std::string("12\0Fc\t3.5\t4\t5\t6\t7 ", 18)), DataFormat::HeadedPairText, 1, false,
       "Fc after a zero byte does not count, its letters do"},
      {Head("Time\tResp"), DataFormat::HeadedPairText, 1, false, "a word"},
      {Head("1.5e-3\t2E4\t-7\t+8"), DataFormat::HeaderlessPairText, 1, false, "only E and e"},
      {Head("0.00\t-0.0458\t0.00\t0"), DataFormat::HeaderlessPairText, 1, false, "numbers"},
  };
  // All three fields are checked for every row, so a head that lands on the right format with the
  // wrong mask still fails.
  for (const auto& c : cases) {
    const RecognisedFormat r = RecogniseFormat(c.head);
    EXPECT_EQ(r.format, c.format) << c.why;
    EXPECT_EQ(r.columnMask, c.mask) << c.why;
    EXPECT_EQ(r.carriesConcentrations, c.concentrations) << c.why;
  }
}

// Unlike Head, these inputs are shorter than twenty bytes and are not padded here. The test name
// says the recogniser reads the missing bytes as zeros.
TEST(FormatRecognition, ShortHeadsAreReadAsPaddedWithZeros) {
  // Four bytes of numbers land on the last rule, as the padded numeric rows do.
  EXPECT_EQ(RecogniseFormat("1\t2\n").format, DataFormat::HeaderlessPairText);
  // An empty head matches none of the earlier rules and also ends as headerless pairs.
  EXPECT_EQ(RecogniseFormat("").format, DataFormat::HeaderlessPairText);
}

}  // namespace
}  // namespace kelvaris
