/*
 * Tests the section lines of a method file's text part. SectionsMethod fills every section,
 * MethodTextPartOf writes it, and ParseMethodTextPart must read it back into the same text.
 * Further cases feed hand-written text to check that escaping covers the whole part, and that an
 * out-of-range line is refused without losing the line after it. The rest cover grid tokens, lines
 * that need loaded curves, the curve a KinParam line takes, and the per-analyte affinity block.
 */
#include "methodfile/method_sections.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kelvaris {
namespace {

constexpr const char* kHead = "Kelvaris 2.00 Method File\n12:00:00  01/02/2024\n\n";

// A method whose sections hold what the reader keeps in full: hidden and
// "---" cells, a manual injection time, starred standards with their
// curves, blank exclusions, ligand lines, analytes with their colours and
// injections, point labels, the percent block and a kinetics line with its
// status.
MethodFile SectionsMethod() {
  MethodFile m;
  m.settings.stamp = "12:00:00  01/02/2024";
  m.settings.align = MethodWindow{"1", "2"};
  m.settings.solvent = MethodWindow{"3", "4"};
  m.settings.blankMode = BlankMode::Average;
  MethodSections& s = m.sections;
  s.grid.rows = 2;
  s.grid.cols = 3;
  // Row 0 holds a plain cell, a "2e-6" with its second field set and a "---" with it set; row 1
  // holds a text with a blank and an empty cell. A set second field reads back as hidden.
  s.grid.cells = {{{"1e-6"}, {"2e-6", true}, {"---", true}}, {{"B"}, {"a b"}, {""}}};
  s.timeZeros = {{4, 12.25}};
  s.standards.present = true;
  // Flow cell 0 has no standards; flow cell 1 has two, the second with its flag set, which reads
  // back as rejected.
  s.standards.flowCells = {{}, {{1.5, false}, {2.25, true}}};
  s.standards.rejectedCurves = std::vector<int>{7};
  s.blankExclusions = {0, 3};
  s.ligandNames = {{1, "Ab 1", std::nullopt}, {2, "", std::nullopt}};
  s.ligandColours = {{1, std::nullopt, 5}, {2, std::nullopt, 12}};
  s.analytes.count = 2;
  s.analytes.rows = {MethodAnalyte{452.5, "Drug A", 3 | 16}, MethodAnalyte{0, "Drug B", 1 | 16}};
  // The flagged "---------" injection reads back as blocked.
  s.analytes.injections = {{{"1"}, {"2"}, {"---------", true}}, {{"1"}, {"2"}, {"1"}}};
  s.pointLabels = {{2, 1}, {5, 3}};
  s.percents = {{1, "10uM", "600uM"}};
  s.kinetics = {{1, 2, 5, 30.125, 0.5}};
  s.kineticStatuses = {{1, "Converged"}};
  return m;
}

TEST(MethodSectionsTest, SectionsReadBackAsTheyWereWritten) {
  MethodFile written = SectionsMethod();
  const std::string text = MethodTextPartOf(written);
  MethodFile read = ParseMethodTextPart(text);
  // Writing the parsed file again gives the same text, so every section written is also read.
  EXPECT_EQ(MethodTextPartOf(read), text);

  const MethodSections& s = read.sections;
  ASSERT_EQ(s.grid.cells.size(), 2u);
  ASSERT_EQ(s.grid.cells[0].size(), 3u);
  EXPECT_EQ(s.grid.cells[0][1].text, "2e-6");
  EXPECT_TRUE(s.grid.cells[0][1].hidden);
  // The hidden cell with text reads back as bracketed as well as hidden.
  EXPECT_TRUE(s.grid.cells[0][1].bracketed);
  EXPECT_TRUE(s.grid.cells[0][2].hidden);  // " -" stands for a hidden "---"
  EXPECT_FALSE(s.grid.cells[0][2].bracketed);
  EXPECT_EQ(s.grid.cells[1][1].text, "a b");
  ASSERT_EQ(s.timeZeros.size(), 1u);
  EXPECT_EQ(s.timeZeros[0].curve, 4);
  EXPECT_DOUBLE_EQ(s.timeZeros[0].time, 12.25);
  ASSERT_EQ(s.standards.flowCells.size(), 2u);
  EXPECT_TRUE(s.standards.flowCells[1][1].rejected);
  EXPECT_EQ(s.standards.rejectedCurves, std::vector<int>{7});
  EXPECT_EQ(s.blankExclusions, (std::vector<int>{0, 3}));
  ASSERT_EQ(s.ligandNames.size(), 2u);
  EXPECT_EQ(s.ligandNames[0].text, "Ab 1");
  EXPECT_FALSE(s.ligandNames[1].text.has_value());  // "Ligand: 2 " names nothing
  EXPECT_EQ(s.ligandColours[1].colour, 12);
  ASSERT_EQ(s.analytes.rows.size(), 2u);
  EXPECT_EQ(s.analytes.rows[0]->name, "Drug A");
  EXPECT_DOUBLE_EQ(s.analytes.rows[0]->weight, 452.5);
  EXPECT_EQ(s.analytes.rows[0]->colour, 3 | 16);
  EXPECT_TRUE(s.analytes.injections[0][2].blocked);
  EXPECT_EQ(s.pointLabels, (std::vector<std::pair<int, int>>{{2, 1}, {5, 3}}));
  ASSERT_EQ(s.kinetics.size(), 1u);
  EXPECT_EQ(s.kinetics[0].switches, 5);
  EXPECT_DOUBLE_EQ(s.kinetics[0].end, 30.125);
  ASSERT_EQ(s.kineticStatuses.size(), 1u);
  EXPECT_EQ(s.kineticStatuses[0].text, "Converged");
}

// A name with a line break would add lines: the whole part is written
// again escaped, and the name comes back whole.
TEST(MethodSectionsTest, AControlCharacterInASectionEscapesTheWholeTextPart) {
  MethodFile written = SectionsMethod();
  // A line feed inside a name would split its line in the text part.
  written.sections.analytes.rows[1]->name = "two\nlines";
  const std::string text = MethodTextPartOf(written);
  // After writing, the file's settings show that escapes were used, and the text holds the
  // matching TextEscapes line.
  EXPECT_TRUE(written.settings.textEscapes);
  EXPECT_NE(text.find("TextEscapes: 1\n"), std::string::npos);
  const MethodFile read = ParseMethodTextPart(text);
  EXPECT_EQ(read.sections.analytes.rows[1]->name, "two\nlines");
  // Lines without any control character still read back under escaping.
  EXPECT_EQ(read.sections.ligandNames[0].text, "Ab 1");
}

// Lines whose numbers size or index nothing sensible are left out, and the
// lines after them are read as lines of their own.
TEST(MethodSectionsTest, SectionLinesOutOfBoundsAreLeftOut) {
  // Each body is one out-of-range or unreadable line, and kept tells whether its section took it
  // anyway. For Rows, 0 and 4097 are refused here, while 4096 is taken in the next test.
  struct Case {
    const char* body;
    bool (*kept)(const MethodSections&);
  } cases[] = {
      {"Rows: 0\n", [](const MethodSections& s) { return s.grid.rows.has_value(); }},
      {"Rows: 4097\n", [](const MethodSections& s) { return s.grid.rows.has_value(); }},
      {"Cols: x\n", [](const MethodSections& s) { return s.grid.cols.has_value(); }},
      {"Analytes: 0\n", [](const MethodSections& s) { return s.analytes.count != 0; }},
      {"Ligand: -1 A\n", [](const MethodSections& s) { return !s.ligandNames.empty(); }},
      {"Ligand: 10000 A\n", [](const MethodSections& s) { return !s.ligandNames.empty(); }},
      {"FcColor: x 3\n", [](const MethodSections& s) { return !s.ligandColours.empty(); }},
      {"Kinetics: 1 8 0 1 2\n", [](const MethodSections& s) { return !s.kinetics.empty(); }},
      {"Kinetics: -1 1 0 1 2\n", [](const MethodSections& s) { return !s.kinetics.empty(); }},
      {"Time zero: 000\t1.5\n", [](const MethodSections& s) { return !s.timeZeros.empty(); }},
      {"Time zero: 001\n", [](const MethodSections& s) { return !s.timeZeros.empty(); }},
      {"Exclude: -3\n", [](const MethodSections& s) { return !s.blankExclusions.empty(); }},
      {"Standards: none\n", [](const MethodSections& s) { return s.standards.present; }},
      {"Standards: 99999\n1.0\n", [](const MethodSections& s) { return s.standards.present; }},
      {"Fit-1: Rmax 1.000 ()\n", [](const MethodSections& s) { return !s.fits.empty(); }},
      {"KinStatus: x Converged\n", [](const MethodSections& s) { return !s.kineticStatuses.empty(); }},
      {"Hide: -2\n1 2\n", [](const MethodSections& s) { return !s.hidden.empty(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // "SelFc: 2" follows every body; reading it back shows the refused line did not swallow the
    // next one.
    const MethodFile read = ParseMethodTextPart(std::string(kHead) + c.body + "SelFc: 2\n");
    EXPECT_FALSE(c.kept(read.sections));
    EXPECT_EQ(read.settings.selectedFlowCell, 2);
  }
}

TEST(MethodSectionsTest, ASampleGridTooLargeForTheFileIsRefused) {
  // The 4096 rows are taken, but 4096 x 4096 = 16,777,216 cells against a grid text of one cell
  // gets the Cols line refused, and no cells are read.
  const MethodFile read = ParseMethodTextPart(std::string(kHead) + "Rows: 4096\nCols: 4096\nGrid:\n a\n");
  EXPECT_EQ(read.sections.grid.rows, 4096);
  EXPECT_FALSE(read.sections.grid.cols.has_value());
  EXPECT_TRUE(read.sections.grid.cells.empty());
}

TEST(MethodSectionsTest, GridTokensReadAsHiddenBracketedOrUnclosed) {
  // Grid rows begin with a blank and their cells are separated by tabs. "1e-6" is plain, "(B)" is
  // hidden and bracketed, "-" is a hidden "---", and "(open" without its closing bracket is
  // unclosed with empty text.
  const MethodFile read = ParseMethodTextPart(std::string(kHead) + "Rows: 2\nCols: 2\nGrid:\n 1e-6\t(B)\n -\t(open\n\n");
  const auto& cells = read.sections.grid.cells;
  ASSERT_EQ(cells.size(), 2u);
  ASSERT_EQ(cells[1].size(), 2u);
  EXPECT_FALSE(cells[0][0].hidden);
  EXPECT_EQ(cells[0][0].text, "1e-6");
  EXPECT_TRUE(cells[0][1].hidden && cells[0][1].bracketed);
  EXPECT_EQ(cells[0][1].text, "B");
  EXPECT_TRUE(cells[1][0].hidden && !cells[1][0].bracketed);
  EXPECT_EQ(cells[1][0].text, "---");
  EXPECT_TRUE(cells[1][1].unclosed);
  EXPECT_EQ(cells[1][1].text, "");
}

// Without curves, the lines about curves are passed over, and the blocks
// that follow the Rejected and Bound lines are not read as theirs.
TEST(MethodSectionsTest, LinesAboutCurvesNeedTheCurves) {
  // The lines that depend on curves: a time zero for curve 1, a standard marked with "*", a
  // Rejected block listing curve 3, an exclusion, a Bound header with its table, and point labels.
  const std::string text = std::string(kHead) +
                           "Time zero: 001\t2.000\nStandards: 1\n1.0000*\nRejected:\n3\nExclude: 1\n"
                           "Bound: 1\t2\nPoint\tInj\tFc\tName\tConc\tResponse\tExclude\n1\t2\t1\tA\t1e-6\t3.0\tX\n\n"
                           "PointLabels: 1\n0:1\n\n";
  for (bool loaded : {true, false}) {
    SCOPED_TRACE(loaded);
    // The second argument tells the parser whether curves are loaded.
    const MethodSections s = ParseMethodTextPart(text, loaded).sections;
    EXPECT_EQ(s.timeZeros.size(), loaded ? 1u : 0u);
    EXPECT_EQ(s.blankExclusions.size(), loaded ? 1u : 0u);
    // Without curves the Rejected line is passed over, yet its "3" is not read as a line of its
    // own, and the standards before it still read.
    EXPECT_EQ(s.standards.rejectedCurves.has_value(), loaded);
    ASSERT_EQ(s.boundRows.size(), loaded ? 1u : 0u);
    if (loaded) {
      EXPECT_EQ(s.boundRows[0].injection, 2);
    }
    EXPECT_EQ(s.pointLabels.size(), 1u);  // read either way; applied only to curves
    ASSERT_EQ(s.standards.flowCells.size(), 1u);
    // "1.0000*" reads as a rejected standard either way.
    EXPECT_TRUE(s.standards.flowCells[0][0].rejected);
  }
}

// "KinParam" belongs to the parameter line before it; one before any
// names no curve.
TEST(MethodSectionsTest, AKinParamLineTakesTheCurveOfTheParameterBeforeIt) {
  // Traced: the first KinParam follows no parameter line and gets slot -1 and curve -1. "KinKa: 6"
  // gets slot 2 and curve 6, and the KinParam after it gets curve 6. "KinKd: x" gets slot 3 but no
  // curve, so its KinParam gets no curve either.
  const MethodFile read = ParseMethodTextPart(std::string(kHead) +
                                              "KinParam: 0 0 1 0\n\nKinKa: 6 1000 0 -1 1 0 0 0 x\nKinParam: 0 0 1 0\n\n"
                                              "KinKd: x\nKinParam: 0 0 1 0\n\n");
  const auto& lines = read.sections.kineticLines;
  ASSERT_EQ(lines.size(), 5u);
  const int expected[][2] = {{-1, -1}, {2, 6}, {-1, 6}, {3, -1}, {-1, -1}};  // slot, curve
  for (std::size_t k = 0; k < lines.size(); ++k) {
    EXPECT_EQ(lines[k].slot, expected[k][0]) << k;
    EXPECT_EQ(lines[k].curve, expected[k][1]) << k;
  }
}

// The affinity block has a block per analyte of the table as it stands
// when the Fit line is read; the lines after it are lines again.
TEST(MethodSectionsTest, AnAffinityBlockReadsOneBlockPerAnalyte) {
  // The analyte table has two rows, A and B, and the Fit1 line then opens one block for each. A's
  // block lists two sites, while B's "Points" line lists none and is followed only by blank lines.
  const std::string text = std::string(kHead) +
                           "Analytes: 2\n1 0.0 A\t1\n2 0.0 B\t1\n\n"
                           "Fit1: Rmax 50.000 (F)\n\n"
                           "A\nPoints 1\t2\nKD1 1.0000E-06 Rmax1 40.000 (LF)\nError 1.0E-07 1.000\n"
                           "KD2 2.0000E-05 Rmax2 10.000 (G)\nError 1.0E-06 1.000\n\n"
                           "B\nPoints \n\n\n\n"
                           "Exclude: 2\n";
  const MethodFile read = ParseMethodTextPart(text);
  ASSERT_EQ(read.sections.fits.size(), 1u);
  const MethodAffinityFit& fit = read.sections.fits[0];
  EXPECT_EQ(fit.flowCell, 1);
  // "(F)" after the fit's Rmax reads as given and fitted, not normalized.
  EXPECT_TRUE(fit.rmaxGiven && fit.rmaxFitted && !fit.normalized);
  EXPECT_DOUBLE_EQ(fit.rmax, 50);
  ASSERT_EQ(fit.analytes.size(), 2u);
  ASSERT_TRUE(fit.analytes[0].site1 && fit.analytes[0].site2);
  // On a site line, "(LF)" reads as local and fitted, and "(G)" as neither.
  EXPECT_TRUE(fit.analytes[0].site1->local && fit.analytes[0].site1->fitted);
  EXPECT_DOUBLE_EQ(fit.analytes[0].site1->rmax, 40);
  EXPECT_FALSE(fit.analytes[0].site2->local || fit.analytes[0].site2->fitted);
  EXPECT_DOUBLE_EQ(fit.analytes[0].site2->rmax, 10);
  EXPECT_FALSE(fit.analytes[1].site1 || fit.analytes[1].site2);
  // The exclusion after the blank lines is still read as a line of its own.
  EXPECT_EQ(read.sections.blankExclusions, std::vector<int>{2});
}

}  // namespace
}  // namespace kelvaris
