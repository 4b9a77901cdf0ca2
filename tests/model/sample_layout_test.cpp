/*
 * Tests the sample layout helpers: how injection numbers map to table cells and back, spreadsheet
 * column letters and cell labels, and the grammar a sample cell is read with. A cell holds a molar
 * or mass concentration, a marker, a solvent standard, or a dilution step counted from a stock
 * through a dilution factor. The grammar cases cover unit prefixes, micro signs in UTF-8 and
 * Latin-1, and the comma separator. The comma test scopes its separator, so the tests after it
 * still read '.'.
 */
#include <gtest/gtest.h>

#include "model/numbers.h"
#include "model/sample_layout.h"

namespace kelvaris {
namespace {

// Injection n with r rows goes to column (n-1)/r+1 and row (n-1)%r+1. Injection 27 with 10 rows
// gives column 3 (26/10+1) and row 7 (26%10+1). With one row, each injection takes its own column.
TEST(SampleLayout, InjectionsFillTheTableColumnByColumn) {
  struct Case {
    int injection, rows, col, row;
  } cases[] = {{1, 10, 1, 1}, {10, 10, 1, 10}, {11, 10, 2, 1}, {27, 10, 3, 7}, {13, 12, 2, 1}, {5, 1, 5, 1}};
  for (const Case& c : cases) {
    const CellPosition p = InjectionCell(c.injection, c.rows);
    EXPECT_EQ(p.col, c.col) << c.injection;
    EXPECT_EQ(p.row, c.row) << c.injection;
    // Each cell must map back to the injection it came from.
    EXPECT_EQ(InjectionOfCell(p.col, p.row, c.rows), c.injection);
  }
  // Columns round up: 27 injections over 10 rows need 3 columns, 20 need exactly 2, and 0 need
  // none.
  EXPECT_EQ(ColumnsForInjections(27, 10), 3);
  EXPECT_EQ(ColumnsForInjections(20, 10), 2);
  EXPECT_EQ(ColumnsForInjections(0, 10), 0);
}

TEST(SampleLayout, ColumnLettersAndCellLabels) {
  // Letters count in base 26 with no zero digit. 52 is AZ (1*26+26), 702 is ZZ (26*26+26), and 703
  // rolls over to AAA. Each label, with row 3 added, parses back to its column.
  const std::pair<int, const char*> letters[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}};
  for (auto [col, text] : letters) {
    EXPECT_EQ(ColumnLetters(col), text);
    int c = 0, r = 0;
    ASSERT_TRUE(ParseCellLabel(std::string(text) + "3", c, r)) << text;
    EXPECT_EQ(c, col);
    EXPECT_EQ(r, 3);
  }
  EXPECT_EQ(CellLabel(2, 3), "B3");
  int c = 0, r = 0;
  // Lower-case letters parse as well.
  EXPECT_TRUE(ParseCellLabel("b12", c, r));
  EXPECT_EQ(c, 2);
  EXPECT_EQ(r, 12);
  // Rejected labels: empty text, letters or digits alone, row 0, trailing text, digits before
  // letters, and a five-letter column.
  for (const char* bad : {"", "B", "3", "B0", "B3x", "3B", "ABCDE1"}) EXPECT_FALSE(ParseCellLabel(bad, c, r)) << bad;
}

TEST(SampleLayout, SampleCellGrammar) {
  struct Case {
    const char* cell;
    const char* stock;
    const char* dilution;
    double value;
  } cases[] = {
      {"5nM", "", "", 5e-9},
      {"100 pM", "", "", 1e-10},
      {"10uM", "", "", 1e-5},
      {"10\xC2\xB5M", "", "", 1e-5},
      {"10\xB5M", "", "", 1e-5},             // Latin-1, as the window gives a typed micro sign
      {"2.0 \xC3\xB5", "", "", 2.0},         // UTF-8 whose second byte is B5: no unit
      {"3mM", "", "", 3e-3},
      {"2.0", "", "", 2.0},
      {"1e-6", "", "", 1e-6},
      {"0", "", "", 0},
      {"", "", "", 0},
      {"blank", "", "", 0},
      {"DMSO", "", "", kSolventStandard},
      {"d", "", "", kSolventStandard},
      {"x", "", "", kNotUsed},
      {"X", "", "", kNotUsed},
      {"---", "", "", kNotUsed},
      // dilution steps
      {"1", "10uM", "2", 1e-5},
      {"2", "10uM", "2", 5e-6},
      {"3", "10uM", "2", 2.5e-6},
      {"2", "10uM", "10", 1e-6},
      {"2", "", "10", 0},
      {"2", "10uM", "", 0},
      {"2", "10uM", "0", 0},
      {"2", "x", "2", 0},     // a marker is no stock
      {"2", "dmso", "2", 0},  // nor is a solvent standard
  };
  // From the cases, step n of a stock is the stock divided by the dilution n-1 times. Step 3 of
  // 10uM at dilution 2 is 10e-6/4 = 2.5e-6. A missing or zero dilution, an empty stock, or a
  // marker or solvent stock gives 0.
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(SampleCellValue(c.cell, c.stock, c.dilution), c.value) << c.cell << " / " << c.stock;
}

TEST(SampleLayout, GrammarReadsACommaSeparatorToo) {
  ScopedDecimalSeparator comma(',');
  EXPECT_DOUBLE_EQ(SampleCellValue("2,5nM", "", ""), 2.5e-9);
  // Under a comma separator, "2,0" is read as the number 2, not as dilution step 2.
  EXPECT_DOUBLE_EQ(SampleCellValue("2,0", "", ""), 2.0) << "a separator makes it no dilution step";
}

TEST(SampleLayout, UnitPrefixesGiveTheNearestDoubleSoTheyReadBackAsTyped) {
  // Exact equality, not near equality, so the formatter gives "100uM" back unchanged.
  EXPECT_EQ(ReadMolarText("100uM"), 1e-4);
  EXPECT_EQ(ReadMolarText("3nM"), 3e-9);
  EXPECT_EQ(ReadMolarText("7pM"), 7e-12);
  EXPECT_EQ(ReadMolarText("30mM"), 0.03);
  EXPECT_EQ(FormatMolar(ReadMolarText("100uM")), "100uM");
}

// A mass per volume is read in g/L and marked as such; it is never taken
// for molar ("130ug/ml" used to read as 130 uM). Values by hand: 130 ug/ml
// = 130e-6 g / 1e-3 L = 0.13 g/L.
TEST(SampleLayout, MassConcentrationsKeepTheirUnit) {
  const struct {
    const char* cell;
    const char* stock;
    double value;
    bool mass;
    const char* reason;
  } cases[] = {
      {"130ug/ml", "", 0.13, true, "micrograms per millilitre"},
      {"130 \xC2\xB5g/mL", "", 0.13, true, "micro sign in UTF-8, space, capital L"},
      {"130\xB5g/ml", "", 0.13, true, "micro sign in Latin-1, as the window gives it"},
      {"2.5 mg/ml", "", 2.5, true, "mg/ml is g/L"},
      {"40ng/ml", "", 40e-6, true, "nano"},
      {"2g/l", "", 2, true, "no prefix; a whole number with a unit is no dilution step"},
      {"3 g/L", "", 3, true, "litres"},
      {"5ug/ul", "", 5, true, "per microlitre"},
      {"0ug/ml", "", 0, false, "zero is a blank"},
      {"2", "100ug/ml", 0.05, true, "a dilution step takes the stock's unit (dilution 2)"},
      {"130nM", "100ug/ml", 130e-9, false, "molar cells stay molar"},
      {"x 130ug/ml", "", kNotUsed, false, "markers come first"},
      {"5 mg", "", 5e-3, false, "a mass without a volume is no concentration unit: m reads as milli"},
  };
  for (const auto& c : cases) {
    // The dilution is "2" in every case. It only matters for the dilution-step case, where
    // 100ug/ml = 0.1 g/L halves to 0.05.
    const Concentration read = ReadSampleCell(c.cell, c.stock, "2");
    EXPECT_DOUBLE_EQ(read.value, c.value) << c.reason;
    EXPECT_EQ(read.mass, c.mass) << c.reason;
  }
  EXPECT_EQ(FormatMass(ReadConcentrationText("130ug/ml").value), "130ug/ml") << "reads back as typed";
}

TEST(SampleLayout, WholeNumbers) {
  const std::pair<const char*, int> cases[] = {{"12", 12}, {" 3 ", 3}, {"-4", -4}, {"+5", 5}, {"1.5", 0},
                                               {"", 0},     {"a", 0},   {"99999999999", 0}};
  // Decimals, empty text, letters, and a value too large for an int all read as 0.
  for (auto [text, value] : cases) EXPECT_EQ(ReadWholeNumber(text), value) << text;
}

}  // namespace
}  // namespace kelvaris
