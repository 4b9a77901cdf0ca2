/*
 * Tests for the sample table and the grids tied to it (the injection analyte grid, compound grid
 * and ligand grid), driven through a headless window system. The SampleTableTest fixture owns a
 * temporary directory, the window system and an application. Its Load helper writes text into a
 * file, loads it (optionally merging) and runs the chain from the raw stage, and the Type, At and
 * Blocked helpers address cells by labels such as "C7". ReorderTest adds a scripted answer for the
 * modal reorder dialog. The JoinedFiles test snapshots everything a load leaves behind and checks
 * that loading files together equals merging them one by one.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/application.h"
#include "app/reorder_dialog.h"
#include "model/sample_layout.h"
#include "platform/headless_window_system.h"
#include "platform/recording_canvas.h"
#include "test_support.h"

namespace kelvaris {
namespace {

// A headerless run of `curves` curves (injections 1..curves) of three points.
std::string RunText(int curves, double offset = 0) {
  // Each of the three rows writes, per curve, a time equal to the row and a response of offset +
  // 10*c + row; RunText(2) gives "1\t1\t1\t11" as its second line, and RunText(3, 1000) starts its
  // first curve at 1000.
  std::ostringstream s;
  for (int row = 0; row < 3; ++row) {
    for (int c = 0; c < curves; ++c) s << (c ? "\t" : "") << row << "\t" << offset + c * 10 + row;
    s << "\n";
  }
  return s.str();
}

class SampleTableTest : public ::testing::Test {
 protected:
  TMainForm& form() { return *app.MainForm; }
  TExperiment& e() { return app.MainForm->Experiment; }

  // Write returns the file's path, and the loaded flag is taken before the chain runs;
  // RunChain(stRaw) is called even when loading failed.
  bool Load(const std::string& name, const std::string& content, bool merge = false) {
    const bool ok = form().Load({.paths = {dir.Write(name, content)}, .merge = merge}).loaded;
    form().RunChain(stRaw);
    return ok;
  }
  // What a user typing into one cell does.
  static void Type(TKelvarisGrid& grid, const std::string& label, const std::string& text) {
    // ASSERT_* inside a void helper only returns from the helper, so a failure is recorded but the
    // calling test keeps running.
    int col = 0, row = 0;
    ASSERT_TRUE(ParseCellLabel(label, col, row));
    ASSERT_TRUE(test::TypeIntoCell(grid, col, row, text)) << label;
  }
  static std::string At(const TKelvarisGrid& grid, const std::string& label) {
    int col = 0, row = 0;
    EXPECT_TRUE(ParseCellLabel(label, col, row));
    // Labels outside the grid give "<outside>" so an expectation fails with a readable value
    // instead of reading past the grid.
    return grid.InGrid(col, row) ? grid.Cell(col, row) : "<outside>";
  }
  static bool Blocked(const TKelvarisGrid& grid, const std::string& label) {
    int col = 0, row = 0;
    EXPECT_TRUE(ParseCellLabel(label, col, row));
    return grid.GetBlocked(col, row);
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    // Caption and text are joined into one string so whole message lists compare with a single
    // EXPECT_EQ.
    for (const auto& m : ws.Messages()) out.push_back(m.caption + ": " + m.text);
    return out;
  }

  // Members are built in declaration order, so dir and ws exist before app is constructed and are
  // destroyed after it.
  test::TempDir dir;
  HeadlessWindowSystem ws;
  TApplication app{ws, {}, ""};
};

// With ten data rows per column, 27 injections fill column A (1 to 10), B (11 to 20) and C (21 to
// 27), so there are 4 columns with the label column and 11 rows with the header; C8 to C10 have no
// injection and are blocked in both grids.
TEST_F(SampleTableTest, LoadLaysOutOneCellPerInjectionAndBlocksTheRest) {
  ASSERT_TRUE(Load("run.txt", RunText(27)));
  const TKelvarisGrid& g = form().SampleGrid;
  EXPECT_TRUE(g.Visible());
  EXPECT_EQ(g.RowCount(), 11);
  EXPECT_EQ(g.ColCount(), 4);
  EXPECT_EQ(g.Cell(3, 0), "C");
  EXPECT_EQ(g.Cell(0, 7), "7");
  EXPECT_FALSE(Blocked(g, "C7")) << "injection 27";
  EXPECT_TRUE(Blocked(g, "C8"));
  EXPECT_TRUE(Blocked(form().InjAnalyteGrid, "C8"));
  EXPECT_EQ(At(form().InjAnalyteGrid, "B1"), "1");
  EXPECT_EQ(e().Stage(stData).CurveCount, 27);
}

TEST_F(SampleTableTest, SelectingACellHighlightsItsCurvesInTheStageTheDataGraphShows) {
  ASSERT_TRUE(Load("run.txt", RunText(4)));
  form().RefreshDataPage();
  TPlot& plot = form().DataPlot;
  RecordingCanvas screen{600, 400};
  plot.SetSize(600, 400);
  plot.Paint(screen);
  // The strokes counted are those in the canvas behind the plot's screen bitmap, not in screen;
  // the dynamic_cast to a reference throws std::bad_cast if that surface is another canvas type.
  auto& picture = dynamic_cast<RecordingCanvas&>(plot.ScreenBitmap()->Surface());
  const auto blueStrokes = [&] {
    int n = 0;
    for (const DrawCall& c : picture.CallsOf(DrawOp::LineTo)) n += c.pen.colour == Colour{0xFF0000};
    return n;
  };
  plot.SetCurve(0);
  // InjectionCell takes the data row count, so the header row is subtracted from RowCount.
  const CellPosition cell = InjectionCell(2, form().SampleGrid.RowCount() - 1);
  // Calls are cleared first so only drawing caused by the selection is counted.
  picture.ClearCalls();
  form().SampleGrid.SetSelected(cell.col, cell.row, true);
  EXPECT_EQ(plot.CurrCurve(), -1) << "a single curve of another injection gives way";
  const TCurveSet& raw = e().Stage(stRaw);
  // Only raw curve 1, which is injection 2, may carry the highlight flag.
  for (int c = 0; c < raw.CurveCount; ++c)
    EXPECT_EQ((raw.CurveFlags[static_cast<std::size_t>(c)] & cfHighlighted) != 0, c == 1) << c;
  for (int s : {stData, stZero, stBound})
    for (int c = 0; e().StageExists(s) && c < e().Stage(s).CurveCount; ++c)
      EXPECT_EQ(e().Stage(s).CurveFlags[static_cast<std::size_t>(c)] & cfHighlighted, 0u) << s << " " << c;
  // The plot is painted again only when the selection queued a repaint.
  if (plot.RepaintPending()) plot.Paint(screen);
  EXPECT_GT(blueStrokes(), 0) << "the highlighted curve is drawn in blue";

  picture.ClearCalls();
  // Deselecting must clear the flag and redraw the curve without any stroke in the highlight
  // colour.
  form().SampleGrid.SetSelected(cell.col, cell.row, false);
  EXPECT_EQ(raw.CurveFlags[1] & cfHighlighted, 0u);
  EXPECT_EQ(blueStrokes(), 0);
  EXPECT_FALSE(picture.CallsOf(DrawOp::LineTo).empty()) << "the line drawn again in its own colour";
}

TEST_F(SampleTableTest, CellsGiveTheCurvesTheirConcentrationsWhenThePageIsLeft) {
  ASSERT_TRUE(Load("run.txt", RunText(12)));
  // A1 and A2 are injections 1 and 2; "10nM" is read as 1e-8 once the page is left.
  Type(form().SampleGrid, "A1", "10nM");
  Type(form().SampleGrid, "A2", "DMSO");
  Type(form().SampleGrid, "B1", "x");  // injection 11
  EXPECT_TRUE(e().SampleTableEdited);
  EXPECT_TRUE(form().SaveMethodButton.Enabled());
  EXPECT_EQ(e().CurveInfo[0].Concentration, 0) << "nothing is computed before the page is left";
  ASSERT_TRUE(form().Pages.UserSelect(pgZero));
  EXPECT_DOUBLE_EQ(e().CurveInfo[0].Concentration, 1e-8);
  EXPECT_EQ(e().CurveInfo[1].Concentration, kSolventStandard);
  EXPECT_EQ(e().CurveInfo[10].Concentration, kNotUsed);
  // Solvent standards and unused injections have no analyte.
  EXPECT_TRUE(Blocked(form().InjAnalyteGrid, "A2"));
  EXPECT_TRUE(Blocked(form().InjAnalyteGrid, "B1"));
  EXPECT_FALSE(Blocked(form().InjAnalyteGrid, "A1"));
  EXPECT_FALSE(e().SampleTableEdited) << "the chain ran";
}

// With a 10uM stock and dilution 2, step n gives stock / 2^(n-1): 1e-5, 5e-6 and 2.5e-6 for steps
// 1, 2 and 3.
TEST_F(SampleTableTest, DilutionStepsUseTheStockAndDilutionBoxes) {
  ASSERT_TRUE(Load("run.txt", RunText(3)));
  form().StockConcBox.UserSetText("10uM");
  form().DilutionBox.UserSetText("2");
  Type(form().SampleGrid, "A1", "1");
  Type(form().SampleGrid, "A2", "2");
  Type(form().SampleGrid, "A3", "3");
  form().RefreshConcentrations();
  EXPECT_DOUBLE_EQ(e().CurveInfo[0].Concentration, 1e-5);
  EXPECT_DOUBLE_EQ(e().CurveInfo[1].Concentration, 5e-6);
  EXPECT_DOUBLE_EQ(e().CurveInfo[2].Concentration, 2.5e-6);
  EXPECT_DOUBLE_EQ(form().ConcentrationOfInjection(2), 5e-6);
  // Injection 0 and an injection past the grid both give 0 rather than failing.
  EXPECT_EQ(form().ConcentrationOfInjection(0), 0);
  EXPECT_EQ(form().ConcentrationOfInjection(99), 0) << "beyond the grid";
}

TEST_F(SampleTableTest, ChangingTheRowsKeepsEveryTextWithItsInjection) {
  ASSERT_TRUE(Load("run.txt", RunText(14)));
  // Each injection's text is typed where a ten-row layout puts it, then checked where a twelve-row
  // layout puts it.
  for (int n = 1; n <= 14; ++n) {
    const CellPosition p = InjectionCell(n, 10);
    Type(form().SampleGrid, CellLabel(p.col, p.row), std::to_string(n) + "nM");
  }
  form().RowBox.UserSetText("12");
  EXPECT_EQ(form().SampleGrid.RowCount(), 13);
  for (int n = 1; n <= 14; ++n) {
    const CellPosition p = InjectionCell(n, 12);
    EXPECT_EQ(form().SampleGrid.Cell(p.col, p.row), std::to_string(n) + "nM");
  }
  // With five rows per column, C holds injections 11 to 15, so injection 14 lands on C4.
  form().RowUpDown.UserSetPosition(5);
  EXPECT_EQ(At(form().SampleGrid, "C4"), "14nM");
}

TEST_F(SampleTableTest, AMissingInjectionBlocksItsCellsAndLosesNoText) {
  ASSERT_TRUE(Load("run.txt", RunText(5)));
  Type(form().SampleGrid, "A4", "4nM");
  Type(form().SampleGrid, "A5", "5nM");
  // Curve 2 now claims injection 6, so no curve has injection 3 and its cells must be blocked
  // while the texts of 4 and 5 stay put.
  e().CurveInfo[2].Injection = 6;  // injection 3 is gone, 6 is new
  form().LayoutSampleTable();
  EXPECT_TRUE(Blocked(form().SampleGrid, "A3"));
  EXPECT_TRUE(Blocked(form().InjAnalyteGrid, "A3"));
  EXPECT_EQ(At(form().SampleGrid, "A4"), "4nM");
  EXPECT_EQ(At(form().SampleGrid, "A5"), "5nM");
  form().LayoutSampleTable();  // a second layout keeps them too
  EXPECT_EQ(At(form().SampleGrid, "A4"), "4nM");
  EXPECT_EQ(At(form().SampleGrid, "A5"), "5nM");
}

TEST_F(SampleTableTest, LeavingTheCompoundPageChecksTheAnalyteNumbers) {
  ASSERT_TRUE(Load("run.txt", RunText(12)));
  ASSERT_TRUE(form().Pages.UserSelect(pgCompound));
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"0", "Invalid analyte number: Table entry (A1) should be at least 1"},
      {"two", "Invalid analyte number: Table entry (A1) should be at least 1"},
      {"2",
       "Invalid analyte number: Table entry (A1) greater than number of analytes\n"
       "Increase number of analytes in table on left"},
  };
  // Each bad value must keep the compound page active and raise exactly one message; "0" and
  // non-numbers share the lower-bound message.
  for (const Case& c : cases) {
    ws.ClearMessages();
    Type(form().InjAnalyteGrid, "A1", c.text);
    EXPECT_FALSE(form().Pages.UserSelect(pgZero)) << c.text;
    EXPECT_EQ(form().Pages.ActivePageIndex(), pgCompound);
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
  }
  // Raising the analyte count to 2 makes the last typed "2" valid, so the page can be left and
  // curve 0 takes analyte 2.
  form().CompoundBox.UserSetText("2");
  ws.ClearMessages();
  EXPECT_TRUE(form().Pages.UserSelect(pgZero));
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(e().CurveInfo[0].Analyte, 2);
}

TEST_F(SampleTableTest, TheAnalyteCountBoxSizesTheTableAndTheFilterList) {
  ASSERT_TRUE(Load("run.txt", RunText(2)));
  form().CompoundBox.UserSetText("3");
  // The compound grid has a header row plus one row per analyte, and the filter list adds "All
  // analytes" before them.
  EXPECT_EQ(form().CompoundGrid.RowCount(), 4);
  EXPECT_EQ(form().CompoundGrid.Cell(1, 3), "Analyte 3");
  EXPECT_EQ(form().AnalyteListBox.Items(),
            (std::vector<std::string>{"All analytes", "Analyte 1", "Analyte 2", "Analyte 3"}));
  // A count of 0 is raised to 1 in the box as well as in the grid.
  form().CompoundBox.UserSetText("0");
  EXPECT_EQ(form().CompoundBox.Text(), "1");
  EXPECT_EQ(form().CompoundGrid.RowCount(), 2);
}

TEST_F(SampleTableTest, HidingACellRemovesItsCurvesFromTheDataStage) {
  ASSERT_TRUE(Load("run.txt", RunText(4)));
  form().Pages.SetActivePageIndex(pgScheme);
  // Column 1, row 2 is injection 2; hiding it drops that curve from the data stage, leaving 3 of
  // 4.
  form().SampleGrid.SetSelected(1, 2, true);
  form().RunTableCommand(tcHide);
  EXPECT_TRUE(form().SampleGrid.GetHidden(1, 2));
  EXPECT_TRUE(form().InjAnalyteGrid.GetBlocked(1, 2));
  ASSERT_EQ(e().Stage(stData).CurveCount, 3);
  for (int c = 0; c < 3; ++c) EXPECT_NE(e().InfoOf(stData, c).Injection, 2);
  EXPECT_EQ(form().ConcentrationOfSample(2), kNotUsed) << "no visible curve";
  form().RunTableCommand(tcUnhide);
  EXPECT_EQ(e().Stage(stData).CurveCount, 4);
}

// The menu is checked with nothing loaded, so Hide (item 0) is disabled, and Paste (item 9) is
// disabled while the clipboard is empty.
TEST_F(SampleTableTest, TableMenuItemsAndTheirShortcuts) {
  form().TablePopup.Popup();
  std::vector<std::string> items;
  for (const auto& item : form().TablePopup.Items()) items.push_back(item.caption + "|" + item.shortcut);
  EXPECT_EQ(items, (std::vector<std::string>{"Hide |Ctrl+H", "Unhide|Ctrl+U", "-|", "Units...|Ctrl+N",
                                             "Chop...|Ctrl+Shift+P", "Reorder...|Ctrl+Shift+R", "-|", "Fill|Ctrl+F",
                                             "Copy|Ctrl+C", "Paste|Ctrl+V"}));
  EXPECT_FALSE(form().TablePopup.Items()[0].enabled) << "no data";
  EXPECT_FALSE(form().TablePopup.Items()[9].enabled) << "empty clipboard";
}

TEST_F(SampleTableTest, ColourByConcentrationNumbersTheDistinctConcentrations) {
  ASSERT_TRUE(Load("run.txt", RunText(4)));
  // Injection 4 is left without text, so it is a concentration of its own.
  Type(form().SampleGrid, "A1", "1nM");
  Type(form().SampleGrid, "A2", "2nM");
  Type(form().SampleGrid, "A3", "1nM");
  form().RefreshConcentrations();
  // The analyte colour button cycles on each click: by number, by concentration, then back to
  // black; colouring by analyte turns off the ligand colour button.
  form().AnalyteColorButton.Click();  // by number
  EXPECT_FALSE(form().LigandColorButton.Enabled());
  form().AnalyteColorButton.Click();  // by concentration
  EXPECT_EQ(form().CompoundGrid.Cell(3, 1), "32");
  std::vector<unsigned> colours;
  for (int c = 0; c < 4; ++c) colours.push_back(e().Stage(stData).CurveFlags[c] & cfColourMask);
  // Distinct concentrations are numbered in order of first appearance: 1nM is 1, 2nM is 2, its
  // repeat is 1 again and the empty injection is 3.
  EXPECT_EQ(colours, (std::vector<unsigned>{1, 2, 1, 3}));
  form().AnalyteColorButton.Click();  // black again
  EXPECT_TRUE(form().LigandColorButton.Enabled());
  EXPECT_EQ(e().Stage(stData).CurveFlags[3] & cfColourMask, 1u);
}

TEST_F(SampleTableTest, ColourByFlowCellUsesTheLigandPalette) {
  ASSERT_TRUE(Load("run.txt", RunText(3)));
  // Curves 0, 1 and 2 end up on flow cells 1, 2 and 3, and ExtendLigands gives the ligand grid an
  // entry for each before the selectors are refreshed.
  e().CurveInfo[1].FlowCell = 2;
  e().CurveInfo[2].FlowCell = 3;
  e().ExtendLigands(3);
  form().RefreshFlowCellSelectors();
  form().LigandColorButton.Click();
  EXPECT_EQ(form().LigandGrid.Cell(2, 1), "3");
  EXPECT_EQ(form().LigandGrid.Cell(2, 3), "2");
  EXPECT_EQ(form().CompoundGrid.Cell(3, 1), "17");
  EXPECT_EQ(e().Stage(stRaw).CurveFlags[1] & cfColourMask, 4u);
  EXPECT_EQ(form().LigandLabel.Caption(), "Flowcells");
}

TEST_F(SampleTableTest, ResetEmptiesTheTables) {
  ASSERT_TRUE(Load("run.txt", RunText(3)));
  form().StockConcBox.UserSetText("10uM");
  form().CompoundBox.UserSetText("4");
  // Reset returns the tables to one analyte named "Analyte 1", hides the sample grid and empties
  // the ligand list.
  form().ResetExperiment();
  EXPECT_EQ(form().StockConcBox.Text(), "");
  EXPECT_EQ(form().CompoundGrid.RowCount(), 2);
  EXPECT_EQ(form().CompoundGrid.Cell(1, 1), "Analyte 1");
  EXPECT_EQ(form().CompoundGrid.Cell(3, 1), "1");
  EXPECT_FALSE(form().SampleGrid.Visible());
  EXPECT_EQ(form().SampleGrid.Cell(1, 1), "");
  EXPECT_EQ(form().InjAnalyteGrid.Cell(1, 1), "1");
  EXPECT_TRUE(e().Ligands.empty());
}

TEST_F(SampleTableTest, LayoutFromAnInjectionList) {
  ASSERT_TRUE(Load("run.txt", RunText(2)));
  std::vector<InjectionEntry> list;
  // The second field is a zero-based analyte index, so even injections get analyte 1 and odd ones
  // analyte 2.
  for (int i = 0; i < 13; ++i) list.push_back({std::to_string(i) + "nM", i % 2});
  form().LayoutFromInjectionList(list, {"Drug", ""});
  // Thirteen entries are laid out twelve to a column, so injection 13, which is list entry 12
  // ("12nM"), lands on B1.
  EXPECT_EQ(form().RowUpDown.Position(), 12);
  EXPECT_EQ(At(form().SampleGrid, "B1"), "12nM");
  EXPECT_EQ(At(form().InjAnalyteGrid, "A2"), "2");
  EXPECT_EQ(form().CompoundGrid.Cell(1, 1), "Drug");
  // An empty name falls back to the default "Analyte 2".
  EXPECT_EQ(form().CompoundGrid.Cell(1, 2), "Analyte 2");
  EXPECT_FALSE(e().SampleTableEdited) << "the program's own change";
}

TEST_F(SampleTableTest, LayoutFromRowAnalytes) {
  ASSERT_TRUE(Load("run.txt", RunText(4)));
  e().CurveInfo[3].Concentration = 1e-6;
  // With two rows per column, injection 4 is B2; row analytes {0, 1} give row 1 analyte 1 and row
  // 2 analyte 2 in every column, and curve 3's concentration is written in the cell as text.
  form().LayoutFromRowAnalytes(2, 2, {0, 1}, {"A", "B"});
  EXPECT_EQ(form().SampleGrid.RowCount(), 3);
  EXPECT_EQ(At(form().SampleGrid, "B2"), "1.00e-6");
  EXPECT_EQ(At(form().InjAnalyteGrid, "B2"), "2");
  EXPECT_EQ(At(form().InjAnalyteGrid, "B1"), "1");
}

// --- merging ---

TEST_F(SampleTableTest, MergeAppendsTheNewCurvesAfterTheOldInjections) {
  ASSERT_TRUE(Load("first.txt", RunText(5)));
  Type(form().SampleGrid, "A5", "5nM");
  form().CompoundBox.UserSetText("2");
  // The second file's three curves are renumbered as injections 6 to 8, after the first file's
  // five.
  ASSERT_TRUE(Load("second.txt", RunText(3, 1000), true));
  ASSERT_EQ(e().Stage(stRaw).CurveCount, 8);
  std::vector<int> injections;
  for (const auto& info : e().CurveInfo) injections.push_back(info.Injection);
  EXPECT_EQ(injections, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  // Curve 5 is the first curve of the second file, whose first response is its offset of 1000.
  EXPECT_EQ(e().Stage(stRaw).ResponseOf(5)[0], 1000.0);
  EXPECT_EQ(e().Stage(stRaw).SourceCurve[7], 7);
  EXPECT_EQ(At(form().SampleGrid, "A5"), "5nM");
  // The new file's analyte 1 is the compound appended after the old two.
  EXPECT_EQ(form().CompoundGrid.RowCount(), 4);
  EXPECT_EQ(At(form().InjAnalyteGrid, "A6"), "3");
  EXPECT_EQ(At(form().InjAnalyteGrid, "A1"), "1");
  EXPECT_FALSE(form().Merge);
  EXPECT_EQ(e().Stage(stData).CurveCount, 8);
}

// The merge fails, so the 5 curves, the typed text and the Merge flag must all be as before the
// attempt, and the message names the full path.
TEST_F(SampleTableTest, AFailedMergedReadLosesNothing) {
  ASSERT_TRUE(Load("first.txt", RunText(5)));
  Type(form().SampleGrid, "A2", "7nM");
  EXPECT_FALSE(Load("bad.txt", "0\t1\t2\n0\t1\t2\n0\t1\t2\n0\t1\t2\n0\t1\t2\n0\t1\t2\n0\t1\t2\n", true));
  EXPECT_EQ(Messages(), std::vector<std::string>{"File Read Error: Unreadable format\n" + dir.Path() + "/bad.txt"});
  EXPECT_EQ(e().Stage(stRaw).CurveCount, 5);
  EXPECT_EQ(e().CurveInfo.size(), 5u);
  EXPECT_EQ(At(form().SampleGrid, "A2"), "7nM");
  EXPECT_FALSE(form().Merge);
}

TEST_F(SampleTableTest, ThreeFilesChosenAtOnceReplaceThenAppend) {
  // LoadOneFile is called directly, without the chain that Load runs.
  form().LoadOneFile(dir.Write("old.txt", RunText(6)));
  ASSERT_EQ(e().Stage(stRaw).CurveCount, 6);
  const std::string a = dir.Write("a.txt", RunText(2));
  dir.Write("b.txt", RunText(3));
  dir.Write("c.txt", RunText(2));
  OpenDialogResult chosen;
  chosen.outcome = DialogOutcome::Accepted;
  chosen.path = dir.Path();
  chosen.names = {"a.txt", "b.txt", "c.txt"};
  chosen.filterIndex = 1;
  // The queued result answers the open dialog without a user: three names from the temporary
  // directory.
  ws.QueueOpenResult(chosen);
  form().LoadButtonClick();
  EXPECT_TRUE(Messages().empty());
  // The first chosen file replaces the six old curves and the other two are appended: 2 + 3 + 2 =
  // 7.
  EXPECT_EQ(e().Stage(stRaw).CurveCount, 7);
  EXPECT_EQ(e().CurveInfo.back().Injection, 7);
  EXPECT_EQ(e().Stage(stData).CurveCount, 7);
}

// Four curves of a keyed text export that carries each curve's
// concentration (1 uM, 500 nM, 1 uM, 250 nM).
std::string ConcentrationRunText() {
  std::ostringstream s;
  // Keyed header rows give a concentration and a channel per curve before the time and data column
  // titles.
  s << "Vers 3.41 Data\nConc1\t1.00e-6\t5.00e-7\t1.00e-6\t2.50e-7\nChannel\t1\t1\t1\t1\n"
       "Time1\tData1\tTime2\tData2\tTime3\tData3\tTime4\tData4\n";
  for (int k = 0; k < 4; ++k) {
    // Each of the four rows holds, per curve, a time of 10*k and a response of 5*c + k.
    for (int c = 0; c < 4; ++c) s << (c ? "\t" : "") << k * 10 << "\t" << c * 5 + k;
    s << "\n";
  }
  return s.str();
}

// Everything a load leaves behind that a later step reads.
struct LoadedState {
  // Grid cells, curve descriptions and messages are kept as strings so a difference shows which
  // cell or curve it is in.
  std::vector<std::string> messages, recent, grids, ligands;
  std::vector<double> points;
  std::vector<std::string> curves;
  std::string caption, dataFile;
  // The defaulted comparison compares every member in declaration order.
  bool operator==(const LoadedState&) const = default;
};

LoadedState StateOf(TApplication& app, const HeadlessWindowSystem& ws) {
  TMainForm& f = *app.MainForm;
  LoadedState s;
  for (const auto& m : ws.Messages()) s.messages.push_back(m.caption + ": " + m.text);
  s.recent = app.TitleForm->Recent.files;
  for (const TKelvarisGrid* g : {&f.SampleGrid, &f.InjAnalyteGrid, &f.CompoundGrid})
    for (int r = 0; r < g->RowCount(); ++r)
      for (int c = 0; c < g->ColCount(); ++c)
        s.grids.push_back(g->Name() + " " + std::to_string(c) + "," + std::to_string(r) + " " + g->Cell(c, r) + " " +
                          std::to_string(g->Flags(c, r)));
  for (const auto& l : f.Experiment.Ligands) s.ligands.push_back(l.Name);
  const TCurveSet& raw = f.Experiment.Stage(stRaw);
  for (int c = 0; c < raw.CurveCount; ++c) {
    const TCurveInfo& i = f.Experiment.CurveInfo[static_cast<std::size_t>(c)];
    std::ostringstream line;
    line << "fc " << i.FlowCell << " inj " << i.Injection << " conc " << i.Concentration << " mass " << i.CellMass
         << " flags " << raw.CurveFlags[c] << " source " << raw.SourceCurve[c] << " n " << raw.PointCount[c];
    s.curves.push_back(line.str());
    // Each point adds time, response and flags, three values per point.
    for (int k = 0; k < raw.PointCount[c]; ++k) {
      s.points.push_back(raw.TimeOf(c)[k]);
      s.points.push_back(raw.ResponseOf(c)[k]);
      s.points.push_back(raw.FlagsOf(c)[k]);
    }
  }
  s.caption = f.Form.Caption();
  s.dataFile = f.DataFilePath;
  return s;
}

TEST(JoinedFiles, LoadingFilesAtOnceEqualsMergingThemOneAtATime) {
  // Labelled exports that name their samples, plain pairs, concentrations
  // in the file, compound documents, and a file that cannot be read.
  const std::vector<std::vector<std::string>> sets = {
      {"exports/wetlabtools_8k_sample-1_affinity.txt", "plain:3", "t200_b2_binding.blr",
       "exports/biacore_pkg_aCD16_3G8_Mouse.txt"},
      {"exports/gci_ZIKV_DMSO.csv", "exports/rstoolbox_spr_data.csv", "t200_her3_immobilization.blr", "concentrations"},
      {"t200_b2_binding.blr", "unreadable", "exports/wetlabtools_8k_kinetics.txt", "plain:25", "headerless_two_curves.txt"},
  };
  for (const auto& set : sets) {
    test::TempDir dir;
    std::vector<std::string> paths;
    for (const std::string& name : set) {
      // "plain:N" becomes a headerless run of N curves in a file named N.txt.
      if (name.rfind("plain:", 0) == 0) paths.push_back(dir.Write(name.substr(6) + ".txt", RunText(std::stoi(name.substr(6)))));
      else if (name == "concentrations") paths.push_back(dir.Write("conc.txt", ConcentrationRunText()));
      else if (name == "unreadable") paths.push_back(dir.Write("bad.txt", std::string(40, '\x01')));
      else paths.push_back(test::DataFile(name));
    }
    HeadlessWindowSystem wsAtOnce, wsOneByOne;
    TApplication atOnce{wsAtOnce, {}, ""}, oneByOne{wsOneByOne, {}, ""};
    // Loading all paths at once must succeed even when one of them is unreadable.
    EXPECT_TRUE(atOnce.MainForm->Load({.paths = paths}).loaded);
    for (std::size_t k = 0; k < paths.size(); ++k) {
      // Only the first file replaces; each later one is merged, so a failed file in the middle
      // must leave the same state as in the combined load.
      oneByOne.MainForm->Load({.paths = {paths[k]}, .merge = k > 0});
    }
    const LoadedState a = StateOf(atOnce, wsAtOnce), b = StateOf(oneByOne, wsOneByOne);
    // Failures are labelled by the set's first file name.
    SCOPED_TRACE(set.front());
    EXPECT_EQ(a.messages, b.messages);
    EXPECT_EQ(a.recent, b.recent);
    EXPECT_EQ(a.grids, b.grids);
    EXPECT_EQ(a.ligands, b.ligands);
    EXPECT_EQ(a.curves, b.curves);
    EXPECT_TRUE(a.points == b.points);
    EXPECT_EQ(a.caption, b.caption);
    // The data file is the last path given, in the combined load.
    EXPECT_EQ(a.dataFile, paths.back());
  }
}

TEST_F(SampleTableTest, AJoinedFileNeitherChangesTheEarlierFilesNorBorrowsTheirAnalytes) {
  ASSERT_TRUE(Load("first.txt", RunText(2)));
  form().CompoundBox.UserSetText("2");
  // The first file now has two analytes and injection 2 is assigned the second.
  Type(form().InjAnalyteGrid, "A2", "2");
  // A file with concentrations of its own writes them into its own cells
  // only: the first file's analytes stay as they were chosen.
  ASSERT_TRUE(Load("conc.txt", ConcentrationRunText(), true));
  EXPECT_EQ(At(form().InjAnalyteGrid, "A2"), "2");
  EXPECT_EQ(At(form().SampleGrid, "A1"), "");
  EXPECT_EQ(At(form().SampleGrid, "A3"), "1.00e-6");
  EXPECT_EQ(At(form().InjAnalyteGrid, "A3"), "3");
  // Every injection of a longer file takes that file's own analyte, also
  // beyond the cells the grid had before.
  ASSERT_TRUE(Load("long.txt", RunText(25), true));
  // The long file's analyte is a fourth one, so the compound grid has a header plus four rows.
  ASSERT_EQ(form().CompoundGrid.RowCount(), 5);
  // Its 25 injections are 7 to 31, including cells past the rows the grid had before, and each
  // must show analyte 4.
  for (int injection = 7; injection <= 31; ++injection) {
    const CellPosition p = InjectionCell(injection, form().InjAnalyteGrid.RowCount() - 1);
    EXPECT_EQ(form().InjAnalyteGrid.Cell(p.col, p.row), "4") << injection;
  }
}

TEST_F(SampleTableTest, LoadingManyFilesAtOnceTakesWorkInProportionToThem) {
  // Counted as changes of the layout grids, which a join per file would
  // rebuild whole for every file.
  auto gridChanges = [](int files) {
    test::TempDir dir;
    std::vector<std::string> paths;
    for (int k = 0; k < files; ++k) paths.push_back(dir.Write("f" + std::to_string(k) + ".txt", RunText(2)));
    HeadlessWindowSystem ws;
    TApplication app{ws, {}, ""};
    TMainForm& f = *app.MainForm;
    long changes = 0;
    // Every notification from any of the three layout grids counts as one change.
    for (TKelvarisGrid* g : {&f.SampleGrid, &f.InjAnalyteGrid, &f.CompoundGrid}) g->Observe([&](Control&) { ++changes; });
    EXPECT_TRUE(f.Load({.paths = paths}).loaded);
    EXPECT_EQ(f.Experiment.Stage(stRaw).CurveCount, 2 * files);
    return changes;
  };
  const long small = gridChanges(40), large = gridChanges(160);
  // Four times the files must stay under five times the changes: linear work gives about 4x, while
  // rebuilding per file would give about 16x.
  EXPECT_LT(large, 5 * small) << small << " changes for 40 files, " << large << " for 160";
}

// --- the reorder dialog ---

class ReorderTest : public SampleTableTest {
 protected:
  // Plays the user: types the new numbers and presses OK (or Cancel).
  void Answer(std::vector<std::pair<int, int>> numbers, bool ok = true) {
    // The lambda copies numbers and ok, so it stays valid after Answer returns and runs when the
    // dialog is shown.
    ws.OnShowModal = [this, numbers, ok](Panel& panel) {
      EXPECT_EQ(panel.Name(), "ReorderDialog");
      TReorderDialog& d = *app.ReorderDialog;
      for (std::size_t r = 0; r < numbers.size(); ++r) {
        // Data rows start at 1 below the header, and row r + 1 is curve r.
        d.Grid.SetCell(TReorderDialog::colNewInj, static_cast<int>(r) + 1, std::to_string(numbers[r].first));
        d.Grid.SetCell(TReorderDialog::colNewFc, static_cast<int>(r) + 1, std::to_string(numbers[r].second));
      }
      if (!ok) {
        d.CancelButtonClick();
        return ModalResult::Cancel;
      }
      d.OKButtonClick();
      // The dialog reports Ok only when OKButtonClick left it able to close; a failed check gives
      // Cancel.
      return d.MayClose() ? ModalResult::Ok : ModalResult::Cancel;
    };
  }
};

TEST_F(ReorderTest, FillsTheGridFromTheCurves) {
  ASSERT_TRUE(Load("run.txt", RunText(2)));
  app.ReorderDialog->Fill(e().CurveInfo);
  const TKelvarisGrid& g = app.ReorderDialog->Grid;
  std::vector<std::string> header, row2;
  for (int c = 0; c < 5; ++c) header.push_back(g.Cell(c, 0));
  for (int c = 0; c < 5; ++c) row2.push_back(g.Cell(c, 2));
  EXPECT_EQ(header, (std::vector<std::string>{"Curve", "Old Inj", "Old Fc", "New Inj", "New Fc"}));
  // Before editing, the new injection and flow cell columns repeat the old ones: curve 2 is
  // injection 2 on flow cell 1.
  EXPECT_EQ(row2, (std::vector<std::string>{"2", "2", "1", "2", "1"}));
  EXPECT_EQ(g.ColWidth(4), 54);
}

TEST_F(ReorderTest, ValidationMessages) {
  ASSERT_TRUE(Load("run.txt", RunText(4)));
  struct Case {
    std::vector<std::pair<int, int>> numbers;
    const char* message;
  } cases[] = {
      {{{1, 1}, {0, 1}, {2, 1}, {3, 1}}, "Invalid inj num for curve 2"},
      {{{1, 1}, {2, 1}, {3, 5}, {4, 1}}, "Invalid fc num for curve 3"},
      {{{1, 1}, {1, 2}, {3, 1}, {3, 2}}, "Inj not used: 2"},
      {{{1, 1}, {2, 1}, {2, 1}, {1, 1}}, "Duplicate entries for curves 1, 4"},
  };
  for (const Case& c : cases) {
    ws.ClearMessages();
    Answer(c.numbers);
    form().RunTableCommand(tcReorder);
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string("Reorder error: ") + c.message});
    // A rejected reorder must leave the curve information unchanged.
    EXPECT_EQ(e().CurveInfo[1].Injection, 2) << "nothing changes";
  }
}

TEST_F(ReorderTest, OkAppliesTheNumbersAndCancelChangesNothing) {
  ASSERT_TRUE(Load("run.txt", RunText(4)));
  Answer({{1, 2}, {1, 1}, {2, 1}, {2, 2}});
  int key = 'R';  // Ctrl+Shift+R in the sample table
  // The keyboard shortcut opens the same dialog as the menu item.
  form().SampleGrid.KeyDown(key, ssCtrl | ssShift);
  EXPECT_TRUE(ws.Messages().empty());
  EXPECT_EQ(e().CurveInfo[0].FlowCell, 2);
  EXPECT_EQ(e().CurveInfo[3].Injection, 2);
  EXPECT_EQ(e().Ligands.size(), 3u) << "flow cell 2 got its entry";
  // After the reorder only injections 1 and 2 remain, each on two flow cells, so the sample grid
  // keeps one data column and A3 is blocked.
  EXPECT_EQ(form().SampleGrid.ColCount(), 2);
  EXPECT_TRUE(Blocked(form().SampleGrid, "A3"));

  // Cancel after typing a full new order must change nothing.
  Answer({{4, 1}, {3, 1}, {2, 1}, {1, 1}}, false);
  form().ReorderItemClick();
  EXPECT_EQ(e().CurveInfo[0].Injection, 1);
  EXPECT_EQ(e().CurveInfo[0].FlowCell, 2);
}

TEST_F(ReorderTest, WithoutCurvesTheEntryDoesNothing) {
  bool shown = false;
  // The handler only records whether a modal dialog was shown; with no curves loaded it must not
  // be.
  ws.OnShowModal = [&](Panel&) {
    shown = true;
    return ModalResult::Cancel;
  };
  form().ReorderItemClick();
  EXPECT_FALSE(shown);
}

}  // namespace
}  // namespace kelvaris
