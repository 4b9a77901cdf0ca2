// The table menu's Units and Fill, and the copy menus of the plain tables
// and of the kinetic parameter table.
#include <gtest/gtest.h>

#include "analysed_form.h"
#include "app/application.h"
#include "app/units_dialog.h"
#include "platform/headless_window_system.h"
#include "table/table_copy.h"
#include "test_support.h"

namespace kelvaris {
namespace {

// TextInUnit keeps the number and puts the chosen unit's letter in place of the old unit. Dilution
// drops the fraction, so 2.5 gives 2, and 1e-6 in molar is left as typed. The third argument is
// the decimal separator used when a point is added, as the comma case shows.
TEST(ConcentrationUnits, ACellIsRewrittenInTheChosenUnit) {
  struct Case {
    const char* text;
    int unit;
    const char* expected;
  } cases[] = {
      {"10uM", cuMolar, "10.0"},    // a whole number would read as a dilution step
      {"2.5", cuDilution, "2"},
      {"2.5", cuMolar, "2.5"},
      {"1e-6", cuMolar, "1e-6"},
      {"150nM", cuMicro, "150u"},
      {"3", cuPico, "3p"},
      {"5MM", cuNano, "5n"},        // the old unit is found whatever its case
      {"7pm", cuMilli, "7m"},       // p is looked for first
      {"4u", -1, "4"},              // no button: the unit only goes
      {"130ug/ml", cuNano, "130n"},  // a mass per volume loses its whole unit
      {"2 g/L", cuMolar, "2.0"},
      {"130 \xC2\xB5g/ml", cuMicro, "130u"},
  };
  for (const Case& c : cases) EXPECT_EQ(TextInUnit(c.text, c.unit, '.'), c.expected) << c.text;
  EXPECT_EQ(TextInUnit("10uM", cuMolar, ','), "10,0");
}

// A bracketed uncertainty after a number goes, so 460(30)nM gives 460nM; brackets after letters,
// or in the wrong order, stay.
TEST(PlainTableCopy, UncertaintiesGoOnlyFromValues) {
  struct Case {
    const char* cell;
    const char* expected;
  } cases[] = {
      {"1.23(5)e-3", "1.23e-3"},
      {"460(30)nM", "460nM"},
      {"Analyte (1)", "Analyte (1)"},  // letters before ")": a name
      {"12.3", "12.3"},
      {")(", ")("},
  };
  for (const Case& c : cases) EXPECT_EQ(WithoutUncertainty(c.cell), c.expected) << c.cell;
}

// The fixture loads an analysed isotherm run with its samples, so the grids and menus below have
// content to work on.
class TableMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(
        test::LoadAnalysed(form(), dir.Write("run.txt", test::IsothermRunText()), {.samples = test::IsothermSamples()}));
  }
  TMainForm& form() { return *app.MainForm; }
  // Opens a grid's context menu and picks the item with this caption.
  void Choose(TKelvarisGrid& grid, Menu& menu, const std::string& caption) {
    // The grid's context-menu handler runs first, as a right click would, so the menu is prepared
    // before an item is clicked by its caption.
    grid.OnContextMenu(grid, 0, 0);
    for (std::size_t i = 0; i < menu.Items().size(); ++i)
      if (menu.Items()[i].caption == caption) {
        menu.OnClick(static_cast<int>(i));
        return;
      }
    // FAIL returns from the helper, so a missing caption stops the test at once.
    FAIL() << "no item " << caption;
  }
  const Menu::Item* Item(Menu& menu, const std::string& caption) {
    for (const Menu::Item& item : menu.Items())
      if (item.caption == caption) return &item;
    return nullptr;
  }

  test::TempDir dir;
  HeadlessWindowSystem ws;
  TApplication app{ws, {}, ""};
};

// Column 1, rows 1 and 2 are selected. The modal hook checks the dialog caption, picks nano and
// returns Ok. The two cells become 1n and 10n, row 3 keeps 100uM, and the first concentration is
// read back as 1e-9.
TEST_F(TableMenus, UnitsRewritesTheSelectedSampleCellsAndRecomputes) {
  TKelvarisGrid& grid = form().SampleGrid;
  grid.SetSelected(1, 1, true);
  grid.SetSelected(1, 2, true);
  ws.OnShowModal = [this](Panel& panel) {
    EXPECT_EQ(panel.Caption(), "Set Concentration Units");
    app.TableDialog->UnitsGroup.SetItemIndex(cuNano);
    return ModalResult::Ok;
  };
  Choose(grid, form().TablePopup, "Units...");
  EXPECT_EQ(grid.Cell(1, 1), "1n");
  EXPECT_EQ(grid.Cell(1, 2), "10n");
  EXPECT_EQ(grid.Cell(1, 3), "100uM") << "not selected";
  EXPECT_DOUBLE_EQ(form().ConcentrationOf(0), 1e-9) << "the chain took the new concentrations";
  // One undo brings back the rewritten cells.
  form().UndoButtonClick();
  EXPECT_EQ(grid.Cell(1, 2), "10uM");
}

// Fill copies the first selected cell down through the selection and sets SampleTableEdited, which
// is still clear after the chain runs.
TEST_F(TableMenus, FillCopiesDownAndMarksTheTableEdited) {
  TKelvarisGrid& grid = form().SampleGrid;
  form().RunChain(stRaw);
  ASSERT_FALSE(form().Experiment.SampleTableEdited);
  for (int row = 1; row <= 3; ++row) grid.SetSelected(1, row, true);
  Choose(grid, form().TablePopup, "Fill");
  EXPECT_EQ(grid.Cell(1, 3), grid.Cell(1, 1));
  EXPECT_TRUE(form().Experiment.SampleTableEdited);
}

// Copy writes a tab-led header line. Pasting text of the same shape sets the name and MW but keeps
// the colour column, keeps the fixed header row, updates the analyte list and marks the table
// edited.
TEST_F(TableMenus, PlainTablesCopyWithHeadersAndPasteNeverTouchesTheColourColumn) {
  TKelvarisGrid& analytes = form().CompoundGrid;
  Choose(analytes, form().CopyPopup, "Copy table");
  const std::string copied = ws.ClipboardText();
  EXPECT_EQ(copied.substr(0, copied.find('\n')), "\tName\tMW\tColour");
  EXPECT_FALSE(Item(form().CopyPopup, "No units")->enabled);
  const std::string colour = analytes.Cell(3, 1);
  // The pasted text mixes CR LF and LF line ends and offers 99 for the colour, which must not land
  // in the grid.
  ws.SetClipboardText("\tName\tMW\tColour\r\n1\tDrug\t512\t99\n");
  Choose(analytes, form().CopyPopup, "Paste table");
  EXPECT_EQ(analytes.Cell(1, 1), "Drug");
  EXPECT_EQ(analytes.Cell(2, 1), "512");
  EXPECT_EQ(analytes.Cell(3, 1), colour);
  EXPECT_EQ(analytes.Cell(1, 0), "Name") << "the header row is fixed";
  EXPECT_EQ(form().AnalyteListBox.Items().at(1), "Drug");
  EXPECT_TRUE(form().Experiment.SampleTableEdited);

  // The affinity results table: no paste, and its units switch.
  ASSERT_TRUE(form().Pages.UserSelect(pgBound));
  form().StartBoundBox.UserSetText("15");
  form().StopBoundBox.UserSetText("25");
  form().BoundCheck.UserClick();
  ASSERT_TRUE(form().Pages.UserSelect(pgFit));
  ASSERT_TRUE(form().FitFcTab.UserSelect(1));
  form().FitCheck.UserClick();
  Choose(form().KmGrid, form().CopyPopup, "Copy no sd");
  EXPECT_FALSE(Item(form().CopyPopup, "Paste table")->enabled);
  EXPECT_EQ(ws.ClipboardText().find('('), std::string::npos) << ws.ClipboardText();
  Choose(form().KmGrid, form().CopyPopup, "No units");
  EXPECT_TRUE(form().AffinityNoUnits);
  form().KmGrid.OnContextMenu(form().KmGrid, 0, 0);
  EXPECT_TRUE(Item(form().CopyPopup, "No units")->checked);
}

// The kinetic grid has its own four-item menu; No units sets KineticsNoUnits and shows as checked
// on the next opening.
TEST_F(TableMenus, TheKineticTableMenuCopiesPastesAndSwitchesUnits) {
  form().KinGrid.OnContextMenu(form().KinGrid, 0, 0);
  std::vector<std::string> captions;
  for (const Menu::Item& item : form().KinTablePopup.Items()) captions.push_back(item.caption);
  EXPECT_EQ(captions, (std::vector<std::string>{"Copy", "Copy no sd", "Paste", "No units"}));
  Choose(form().KinGrid, form().KinTablePopup, "No units");
  EXPECT_TRUE(form().KineticsNoUnits);
  form().KinGrid.OnContextMenu(form().KinGrid, 0, 0);
  EXPECT_TRUE(Item(form().KinTablePopup, "No units")->checked);
}

}  // namespace
}  // namespace kelvaris
