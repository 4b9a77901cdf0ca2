/*
 * Tests how ReadPairLabel splits one instrument column label into flow cell, cycle, sample name,
 * molar concentration with its compact text, and a fitted flag. It also tests how SplitColumnLine
 * cuts a column line into labels.
 */
#include "import/pair_labels.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kelvaris {
namespace {

// A trailing "_X" or "_Y" and blanks are stripped. With several numbers after "Fc", the first is
// the flow cell and the last the cycle, and an empty flow cell reads as 0. All three micro-sign
// encodings give "u". A number without a known unit, as in "conc=" or "3 min", gives no
// concentration. A label with no known keys becomes the sample name entirely.
TEST(PairLabels, LabelsAsInstrumentsWriteThem) {
  struct Case {
    std::string label;
    std::optional<long long> flowCell, cycle;
    std::string sample;
    std::optional<double> molar;
    std::string concentrationText;
    bool fitted;
  } cases[] = {
      {"201231a Fc=2 - 7_X", 2, 7, "", {}, "", false},
      {"201231a Fc=2 - 1_Y", 2, 1, "", {}, "", false},
      {"Fc=1-13_X", 1, 13, "", {}, "", false},
      {"Fc=2-1-13_Y", 2, 13, "", {}, "", false},
      {"Fc=12 - -3_Y", 12, -3, "", {}, "", false},
      {"d Fc= - 4_X", 0, 4, "", {}, "", false},
      {"Fc 2_X", 2, {}, "", {}, "", false},
      {"Run 1; Ch 1; Fc 2-1; Cy 4; sample_1; Conc 18 \xc2\xb5M_X ", 2, 4, "sample_1", 18e-6, "18uM", false},
      {"Run 1; Fc 3; Cy 5; hsa; Conc 0.5 \xb5M_Y", 3, 5, "hsa", 0.5e-6, "0.5uM", false},
      {"Run 1; Fc 3; Cy 5; hsa; Conc 0.5 \xce\xbcM_Y", 3, 5, "hsa", 0.5e-6, "0.5uM", false},
      {"Run 1; Fc 3; Cy 5; hsa; Conc 250 uM", 3, 5, "hsa", 250e-6, "250uM", false},
      {"Run 1; Ch 1; Cy 6; RefSub; 1kx8_d02; conc=0.0585_X", {}, 6, "1kx8_d02", {}, "", false},
      {"Run 1; Ch 1; Cy 16; RefSub; 1kx8_d02; conc=60 fitted curve_Y", {}, 16, "1kx8_d02", {}, "", true},
      {"Cycle: 5  CD16  2 nM_X", {}, 5, "CD16", 2e-9, "2nM", false},
      {"Fitted Cycle: 10  CD16  8 nM_Y", {}, 10, "CD16", 8e-9, "8nM", true},
      {"Cycle: 3  buffer  1,5 mM", {}, 3, "buffer", 1.5e-3, "1,5mM", false},
      {"Cycle: 4  IgG  10 M", {}, 4, "IgG", 10, "10M", false},
      {"Cycle: 4  IgG  3 min", {}, 4, "IgG", {}, "", false},
      {"Req vs Conc_X ", {}, {}, "Req vs Conc", {}, "", false},
      {"Time", {}, {}, "Time", {}, "", false},
  };
  for (const Case& c : cases) {
    const PairLabel l = ReadPairLabel(c.label);
    EXPECT_EQ(l.flowCell, c.flowCell) << c.label;
    EXPECT_EQ(l.cycle, c.cycle) << c.label;
    EXPECT_EQ(l.sample, c.sample) << c.label;
    ASSERT_EQ(l.concentration.has_value(), c.molar.has_value()) << c.label;
    if (c.molar) {
      EXPECT_NEAR(*l.concentration, *c.molar, *c.molar * 1e-12) << c.label;
    }
    EXPECT_EQ(l.concentrationText, c.concentrationText) << c.label;
    EXPECT_EQ(l.fitted, c.fitted) << c.label;
  }
}

// Trailing blanks, the CR and the separator before the line end are dropped, while empty fields
// between separators are kept.
TEST(PairLabels, ColumnLinesLoseTheSeparatorBeforeTheLineEnd) {
  EXPECT_EQ(SplitColumnLine("a_X \ta_Y \t\r", '\t'), (std::vector<std::string_view>{"a_X", "a_Y"}));
  EXPECT_EQ(SplitColumnLine("a,b,,c", ','), (std::vector<std::string_view>{"a", "b", "", "c"}));
}

}  // namespace
}  // namespace kelvaris
