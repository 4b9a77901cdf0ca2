// The sample table on the Data page and the analyte and ligand tables on
// the Compnd page: how injections map to cells, what the cells mean for the
// curves, the colour schemes, and the layouts made after a load.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/busy_scope.h"
#include "app/main_form.h"
#include "processing/bound_stage.h"
#include "model/numbers.h"
#include "model/sample_layout.h"

namespace kelvaris {

namespace {

// Upper bound for every count typed on these pages: layout rows, analytes and flow cells. The
// up-downs use it as their range and SetAnalyteCount and LayoutFromRowAnalytes clamp to it.
constexpr int kMaxLayoutRows = 10000;
// CompoundGrid columns: 0 is the row number, 1 the name, 2 the MW and 3 the colour code.
// MolecularWeightOf reads this column and the mouse handler lets it be typed.
constexpr int kCompoundMwCol = 2;
// ApplyColours reads this column when analytes are coloured by number, and WriteAnalyteColourCodes
// writes it.
constexpr int kCompoundColourCol = 3;
// LigandGrid columns: 0 is the number, 1 the name and 2 the colour, which the mouse handler keeps
// from being typed.
constexpr int kLigandColourCol = 2;
// Flow-cell colours, in the order the ligand rows take them.
constexpr int kLigandPalette[15] = {3, 4, 2, 9, 1, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15};

// The cast to unsigned char keeps std::tolower defined for bytes above 127. It is used on the
// formatted molar values written into sample cells.
std::string LowerCase(std::string s) {
  for (auto& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

// Highest injection number of any curve; 0 when there are no curves or none has a positive number.
// It sizes the injection-presence table and the layout's column count.
int MaxInjection(const std::vector<TCurveInfo>& info) {
  int m = 0;
  for (const auto& i : info) m = std::max(m, i.Injection);
  return m;
}

}  // namespace

// Both sample grids share one popup. Their context-menu handlers record in menuGrid_ which grid
// opened it.
void TMainForm::CreateSampleTableControls() {
  CreateSampleGridControls();
  CreateCompoundTableControls();
  TablePopup.OnPopup = [this] { TablePopupPopup(); };
  TablePopup.OnClick = [this](int index) { TablePopupClick(index); };
}

// SampleGrid and InjAnalyteGrid start with the same shape: one fixed header row and column, 10
// data rows under the header and one data column. Both stay hidden until LayoutSampleTable shows
// them.
void TMainForm::CreateSampleGridControls() {
  for (TKelvarisGrid* grid : {&SampleGrid, &InjAnalyteGrid}) {
    grid->SetFixedRows(1);
    grid->SetFixedCols(1);
    grid->SetRowCount(11);
    grid->SetColCount(2);
    grid->SetVisible(false);
    // Every cell edit in either grid goes to SampleCellChange, which records it for undo with the
    // stage that grid's undo recomputes from.
    grid->OnCellChange = [this](TKelvarisGrid& g, int c, int r, int, int, const std::string& o, const std::string& n) {
      SampleCellChange(g, c, r, o, n);
    };
    grid->OnControlKey = [this](TKelvarisGrid& g, int& key, unsigned shift) { GridControlKey(g, key, shift); };
    // The grid is remembered before the popup opens, so the menu's commands act on the grid that
    // was clicked. ResetSampleTables forgets it.
    grid->OnContextMenu = [this](TKelvarisGrid& g, int, int) {
      menuGrid_ = &g;
      TablePopup.Popup();
    };
  }
  SampleGrid.SetAutoWidth(true);
  SampleGrid.OnSelectionChange = [this](TKelvarisGrid&, int c, int r) { SampleSelectionChange(c, r); };

  // A position of 10 matches the 10 data rows given to the grids above.
  RowUpDown.SetRange(1, kMaxLayoutRows);
  RowUpDown.SetAssociate(&RowBox);
  RowUpDown.SetPosition(10);
  RowBox.SetText("10");
  RowBox.OnChange = [this] { RowBoxChange(); };
  StockConcBox.SetHint("Stock concentration of the dilution series");
  DilutionBox.SetHint("Dilution factor between steps");
  for (EditBox* box : {&StockConcBox, &DilutionBox}) {
    // Edits made by code inside a BusyScope are ignored, so only typing marks the table as edited
    // and enables saving the method.
    box->OnChange = [this, box] {
      if (Experiment.Busy) return;
      NumericBoxEdited(*box, pgScheme);
      Experiment.SampleTableEdited = true;
      SaveMethodButton.SetEnabled(true);
    };
    box->OnKeyPress = [this, box](char key) { NumericBoxKey(*box, pgScheme, key); };
  }
}

void TMainForm::CreateCompoundTableControls() {
  CompoundGrid.SetColCount(4);
  CompoundGrid.SetRowCount(2);
  CompoundGrid.SetFixedRows(1);
  CompoundGrid.SetFixedCols(1);
  CompoundGrid.SetDefaultColWidth(45);
  CompoundGrid.SetAutoWidth(true);  // names are wider than the numbers
  CompoundGrid.OnCellChange = [this](TKelvarisGrid&, int c, int r, int, int, const std::string& o,
                                     const std::string& n) {
    // Only edits not made under Busy are recorded for undo, with stScale as the stage an undo
    // recomputes from. The cell handler runs in both cases and returns early itself when busy.
    if (!Experiment.Busy) UndoList.RecordGrid(CompoundGrid, pgCompound, {r, c, r, c}, n, o, stScale);
    CompoundCellChange(c, r, n);
  };
  // Names and weights can be typed; the colour column cannot.
  CompoundGrid.OnMouseUp = [this](TKelvarisGrid& g, MouseButton button, unsigned, int x, int y) {
    if (button != MouseButton::Left) return;
    // The row comes from y divided by the default row height. Clicks on the header row or below
    // the last row leave the editing state as it was.
    const int row = y / g.DefaultRowHeight();
    if (row < 1 || row >= g.RowCount()) return;
    // Editing is allowed only left of the right edge of column 2. With widths 30, 60 and 45, a
    // click at x = 140 is past 135, lands in the colour column and turns editing off.
    g.SetEditingAllowed(x < g.ColWidth(0) + g.ColWidth(1) + g.ColWidth(2));
  };

  // ShowMassUnitLabel shows this label only when some analyte's concentrations are a mass per
  // volume.
  MassUnitLabel.SetVisible(false);

  LigandGrid.SetColCount(3);
  LigandGrid.SetRowCount(2);
  LigandGrid.SetFixedRows(1);
  LigandGrid.SetFixedCols(1);
  LigandGrid.SetAutoWidth(true);
  LigandGrid.OnCellChange = [this](TKelvarisGrid&, int c, int r, int, int, const std::string& o,
                                   const std::string& n) {
    // Flow-cell names change no curve: the entry recomputes nothing.
    if (!Experiment.Busy) UndoList.RecordGrid(LigandGrid, pgCompound, {r, c, r, c}, n, o, -1);
    LigandCellChange(c, r, n);
  };
  // Unlike the analyte grid, the edit limit is the right edge of column 1, so only the number and
  // name columns can be typed.
  LigandGrid.OnMouseUp = [](TKelvarisGrid& g, MouseButton button, unsigned, int x, int y) {
    if (button != MouseButton::Left) return;
    const int row = y / g.DefaultRowHeight();
    if (row < 1 || row >= g.RowCount()) return;
    g.SetEditingAllowed(x < g.ColWidth(0) + g.ColWidth(1));
  };

  // The analyte count starts at 1, matching CompoundGrid's two rows: the header and one analyte.
  CompoundUpDown.SetRange(1, kMaxLayoutRows);
  CompoundUpDown.SetAssociate(&CompoundBox);
  CompoundUpDown.SetPosition(1);
  CompoundBox.SetText("1");
  CompoundBox.OnChange = [this] { CompoundBoxChange(); };
  // RefreshLigandTable raises the lower bound to the highest flow cell used by any curve.
  LigandUpDown.SetRange(1, kMaxLayoutRows);
  LigandUpDown.SetAssociate(&LigandBox);
  // A change of the box rebuilds the table from Experiment.Ligands and changes no ligand here.
  // Changes made while busy, such as RefreshLigandTable's own SetText, are ignored.
  LigandBox.OnChange = [this] {
    if (!Experiment.Busy) RefreshLigandTable();
  };
  AnalyteColorButton.SetHint("Colour curves by analyte");
  AnalyteColorButton.OnClick = [this] { AnalyteColorButtonClick(); };
  LigandColorButton.SetHint("Colour curves by flowcell");
  LigandColorButton.OnClick = [this] { LigandColorButtonClick(); };
}

void TMainForm::RegisterSampleTableControls() {
  for (Control* c : std::initializer_list<Control*>{
           &SampleGrid, &RowBox, &RowUpDown, &StockConcBox, &DilutionBox, &TablePopup, &InjAnalyteGrid,
           &CompoundGrid, &LigandGrid, &CompoundBox, &CompoundUpDown, &LigandBox, &LigandUpDown,
           &LigandLabel, &MassUnitLabel, &AnalyteColorButton, &LigandColorButton})
    Controls.Add(*c);
}

// --- reading the tables ---

Concentration TMainForm::CellConcentrationOfInjection(int injection) const {
  // Injections are numbered from 1. Zero or a negative number has no cell and gives a
  // default-constructed Concentration.
  if (injection <= 0) return {};
  // The data-row count excludes the header row. InjectionCell uses it to place injections down the
  // columns.
  const CellPosition p = InjectionCell(injection, SampleGrid.RowCount() - 1);
  if (!SampleGrid.InGrid(p.col, p.row)) return {};
  // The stock and dilution texts are passed along, so a cell can be read relative to the dilution
  // series boxes.
  return ReadSampleCell(SampleGrid.Cell(p.col, p.row), StockConcBox.Text(), DilutionBox.Text());
}

double TMainForm::ConcentrationOfInjection(int injection) const { return CellConcentrationOfInjection(injection).value; }

// Rereads each curve's concentration from its sample cell. ApplyMolecularWeights then turns mass
// cells into molar values.
void TMainForm::RefreshConcentrations() {
  for (auto& info : Experiment.CurveInfo) {
    const Concentration c = CellConcentrationOfInjection(info.Injection);
    // The mass value is kept only when the cell is a mass concentration; molar cells store 0.
    const double mass = c.mass ? c.value : 0;
    // Another concentration is no change of unit.
    if (mass != info.CellMass) info.AppliedMolecularWeight = -1;
    info.Concentration = c.value;
    info.CellMass = mass;
    info.MassConcentration = c.mass;
  }
  ApplyMolecularWeights();
}

// Returns 0, meaning no MW, for analyte numbers below 1, for rows outside the table, and for text
// that is missing, not finite or not positive.
double TMainForm::MolecularWeightOf(int analyte) const {
  if (analyte < 1 || !CompoundGrid.InGrid(kCompoundMwCol, analyte)) return 0;
  const double mw = ParseNumber(CompoundGrid.Cell(kCompoundMwCol, analyte), 0);
  return std::isfinite(mw) && mw > 0 ? mw : 0;
}

// Converts every mass-concentration curve to molar when its analyte has an MW, and keeps each
// kinetic record in step with the unit change.
void TMainForm::ApplyMolecularWeights() {
  std::vector<TCurveKinetics>& records = Experiment.Kinetics;
  for (std::size_t c = 0; c < Experiment.CurveInfo.size(); ++c) {
    TCurveInfo& info = Experiment.CurveInfo[c];
    // Curves whose cell is molar keep the concentration RefreshConcentrations gave them.
    if (!(info.CellMass > 0)) continue;
    // g/L over g/mol is mol/L.
    const double mw = MolecularWeightOf(AnalyteOf(info.Injection));
    // With no MW the curve stays a mass concentration and its value stays the cell's g/L.
    info.MassConcentration = mw == 0;
    // Example: 0.5 g/L with an MW of 50000 g/mol gives 1e-5 mol/L.
    info.Concentration = mw > 0 ? info.CellMass / mw : info.CellMass;
    // A fit made in the old unit reads the same in the new one.
    const double before = info.AppliedMolecularWeight;
    // The factor is the new MW over the old one, with no MW counting as 1. Going from no MW to
    // 50000 scales the record by 50000. A value of -1 (forgotten or changed concentration) skips
    // the rescale, and the index check keeps curves without a record out.
    if (before >= 0 && before != mw && c < records.size())
      RescaleConcentrationUnit(records[c], (mw > 0 ? mw : 1) / (before > 0 ? before : 1));
    // Storing the MW now applied lets the next call tell whether it changed.
    info.AppliedMolecularWeight = mw;
  }
  ShowMassUnitLabel();
}

// After this, the next ApplyMolecularWeights rescales no kinetic record and only records the MWs
// it applies.
void TMainForm::ForgetAppliedMolecularWeights() {
  for (auto& info : Experiment.CurveInfo) info.AppliedMolecularWeight = -1;
}

// The label names each mass analyte once, joined as "A, B". It is hidden with an empty caption
// when there are none.
void TMainForm::ShowMassUnitLabel() {
  const std::vector<std::string> names = AnalytesInMass();
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
  MassUnitLabel.SetCaption(names.empty() ? ""
                                         : "Concentrations of " + list +
                                               " are a mass per volume: type the MW (g/mol) to make them molar. "
                                               "Until then KD is in g/ml and ka in L/g/s.");
  MassUnitLabel.SetVisible(!names.empty());
}

// A changed sample grid is reread first, so the text follows the latest cells. A curve index out
// of range gives the formatted molar zero.
std::string TMainForm::ConcentrationText(int curve) {
  if (SampleGrid.HasChanged()) RefreshConcentrations();
  if (curve < 0 || curve >= static_cast<int>(Experiment.CurveInfo.size())) return FormatMolar(0);
  const TCurveInfo& info = Experiment.CurveInfo[static_cast<std::size_t>(curve)];
  return FormatConcentration(info.Concentration, info.MassConcentration);
}

// True as soon as one curve of the stage comes from a raw curve in mass units. A missing stage
// gives false, and source indices outside CurveInfo are skipped.
bool TMainForm::StageInMass(int stage) const {
  if (!Experiment.StageExists(stage)) return false;
  const TCurveSet& set = Experiment.Stage(stage);
  for (int c = 0; c < set.CurveCount; ++c) {
    const int raw = set.SourceCurve[static_cast<std::size_t>(c)];
    if (raw >= 0 && raw < static_cast<int>(Experiment.CurveInfo.size()) &&
        Experiment.CurveInfo[static_cast<std::size_t>(raw)].MassConcentration)
      return true;
  }
  return false;
}

// Names are unique and kept in the order their first curve appears. Two analytes sharing a name
// are listed once.
std::vector<std::string> TMainForm::AnalytesInMass() const {
  std::vector<std::string> names;
  for (const auto& info : Experiment.CurveInfo) {
    if (!info.MassConcentration) continue;
    const std::string name = AnalyteName(AnalyteOf(info.Injection));
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

// The index is into CurveInfo, that is a raw curve, not a curve of a later stage. Out of range
// gives 0.
double TMainForm::ConcentrationOf(int curve) {
  if (SampleGrid.HasChanged()) RefreshConcentrations();
  if (curve < 0 || curve >= static_cast<int>(Experiment.CurveInfo.size())) return 0;
  return Experiment.CurveInfo[curve].Concentration;
}

double TMainForm::ConcentrationOfSample(int injection) {
  if (SampleGrid.HasChanged()) RefreshConcentrations();
  return SampleConcentration(Experiment, injection);
}

// The analyte number typed in the injection's cell of InjAnalyteGrid; 0 when the injection has no
// cell there.
int TMainForm::AnalyteOf(int injection) const {
  if (injection <= 0) return 0;
  const CellPosition p = InjectionCell(injection, InjAnalyteGrid.RowCount() - 1);
  if (!InjAnalyteGrid.InGrid(p.col, p.row)) return 0;
  return ReadWholeNumber(InjAnalyteGrid.Cell(p.col, p.row));
}

void TMainForm::UpdateAnalyteNumbers() {
  for (auto& info : Experiment.CurveInfo) info.Analyte = AnalyteOf(info.Injection);
  // A mass concentration follows its analyte and that analyte's MW.
  ApplyMolecularWeights();
}

// --- colours ---

void TMainForm::ApplyColours() {
  // Nothing is coloured before data is loaded and the raw stage exists.
  if (!Experiment.DataLoaded || !Experiment.StageExists(stRaw)) return;
  TCurveSet& raw = Experiment.Stage(stRaw);
  // Only the colour bits of a curve's flags are replaced; all other flag bits are kept.
  auto setColour = [&](int c, int colour) {
    raw.CurveFlags[c] = (raw.CurveFlags[c] & ~cfColourMask) | (static_cast<TCurveFlags>(colour) & cfColourMask);
  };
  // Each curve takes the code in its analyte's colour cell. Curves whose analyte is outside the
  // table keep the colour they had.
  if (AnalyteColour == acByNumber) {
    for (int c = 0; c < raw.CurveCount; ++c) {
      const int analyte = Experiment.CurveInfo[c].Analyte;
      if (analyte >= 1 && analyte < CompoundGrid.RowCount())
        setColour(c, ReadWholeNumber(CompoundGrid.Cell(kCompoundColourCol, analyte)));
    }
  } else if (AnalyteColour == acByConcentration) {
    // Each distinct concentration takes the next index, and colours cycle through 1 to 15.
    // Concentrations 1e-9, 2e-9, 1e-9 get 1, 2, 1, and a 16th distinct value wraps to 1. Hidden
    // injections are skipped and take no index. Matching is exact double equality.
    std::vector<double> seen;
    for (int c = 0; c < raw.CurveCount; ++c) {
      if (raw.CurveFlags[c] & cfHiddenInjection) continue;
      const double conc = Experiment.CurveInfo[c].Concentration;
      auto it = std::find(seen.begin(), seen.end(), conc);
      const int i = static_cast<int>(it - seen.begin());
      if (it == seen.end()) seen.push_back(conc);
      setColour(c, i % 15 + 1);
    }
  } else if (LigandColour == lcByFlowCell) {
    for (int c = 0; c < raw.CurveCount; ++c) {
      const int fc = Experiment.CurveInfo[c].FlowCell;
      setColour(c, fc >= 0 && fc < static_cast<int>(Experiment.Ligands.size()) ? Experiment.Ligands[fc].Colour : 1);
    }
  } else {
    for (int c = 0; c < raw.CurveCount; ++c) setColour(c, 1);
  }
  // The raw colours are copied to every later stage from stData to stKinetics through each curve's
  // source index. Curves with no valid source keep theirs.
  for (int s = stData; s <= stKinetics; ++s) {
    if (!Experiment.StageExists(s)) continue;
    TCurveSet& set = Experiment.Stage(s);
    for (int c = 0; c < set.CurveCount; ++c) {
      const int src = set.SourceCurve[c];
      if (src < 0 || src >= raw.CurveCount) continue;
      set.CurveFlags[c] = (set.CurveFlags[c] & ~cfColourMask) | (raw.CurveFlags[src] & cfColourMask);
    }
  }
}

// By number, row r gets (r - 1) % 15 + 1, so row 16 gets 1 again. By concentration every row gets
// 32, and otherwise 1. The bit 16 is added when analytes are black and flow cells are coloured.
void TMainForm::WriteAnalyteColourCodes() {
  for (int r = 1; r < CompoundGrid.RowCount(); ++r) {
    int code = AnalyteColour == acByNumber ? (r - 1) % 15 + 1 : AnalyteColour == acByConcentration ? 32 : 1;
    if (AnalyteColour == acBlack && LigandColour == lcByFlowCell) code |= 16;
    CompoundGrid.SetCell(kCompoundColourCol, r, std::to_string(code));
  }
}

void TMainForm::AnalyteColorButtonClick() {
  // AnalyteColour cycles through three values, and the caption array is indexed by it.
  AnalyteColour = (AnalyteColour + 1) % 3;
  static const char* const captions[3] = {"Analytes black", "Analytes by number", "Analytes by concentration"};
  AnalyteColorButton.SetCaption(captions[AnalyteColour]);
  // Analyte colours win over flow-cell colours in ApplyColours, so flow cells go back to black and
  // their button is disabled until analytes are black again.
  if (AnalyteColour != acBlack) {
    LigandColour = lcBlack;
    LigandColorButton.SetCaption("Flowcells black");
    RefreshLigandTable();
  }
  LigandColorButton.SetEnabled(AnalyteColour == acBlack);
  // The codes are written before ApplyColours because colouring by number reads them back from the
  // colour column. RunChain then carries the new colours through the stages.
  WriteAnalyteColourCodes();
  ApplyColours();
  RunChain(stRaw);
  if (Pages.ActivePageIndex() == pgCompound) CompoundGrid.Invalidate();
}

void TMainForm::LigandColorButtonClick() {
  // Flow-cell colours can only be switched while analytes are black, as ApplyColours needs.
  if (AnalyteColour != acBlack) return;
  LigandColour = LigandColour == lcBlack ? lcByFlowCell : lcBlack;
  LigandColorButton.SetCaption(LigandColour == lcBlack ? "Flowcells black" : "Flowcells by colour");
  // Ligand r takes palette entry (r - 1) % 15. Entry 0 of Ligands is not a flow cell;
  // RefreshLigandTable uses its name for the label.
  for (std::size_t r = 1; r < Experiment.Ligands.size(); ++r)
    Experiment.Ligands[r].Colour = LigandColour == lcBlack ? 1 : kLigandPalette[(r - 1) % 15];
  RefreshLigandTable();
  WriteAnalyteColourCodes();
  ApplyColours();
  RunChain(stRaw);
  if (Pages.ActivePageIndex() == pgCompound) LigandGrid.Invalidate();
}

// --- the analyte and ligand tables ---

void TMainForm::RebuildAnalyteList() {
  // Item 0 is "All analytes", so each analyte's item index equals its row and number.
  // CompoundCellChange relies on this when it replaces items[row].
  std::vector<std::string> items{"All analytes"};
  for (int r = 1; r < CompoundGrid.RowCount(); ++r) items.push_back(CompoundGrid.Cell(1, r));
  AnalyteListBox.SetItems(std::move(items));
  AnalyteListBox.SetItemIndex(0);
}

void TMainForm::SetAnalyteCount(int k) {
  // The busy scope keeps the grid writes below from running the edit handlers or recording undo.
  BusyScope busy(Experiment);
  k = std::clamp(k, 1, kMaxLayoutRows);
  CompoundGrid.SetRowCount(k + 1);
  CompoundGrid.SetCell(1, 0, "Name");
  CompoundGrid.SetCell(2, 0, "MW");
  CompoundGrid.SetCell(3, 0, "Colour");
  for (int r = 1; r <= k; ++r) {
    CompoundGrid.SetCell(0, r, std::to_string(r));
    // Only empty names are filled, so names already in the table survive a change of count.
    if (CompoundGrid.Cell(1, r).empty()) CompoundGrid.SetCell(1, r, "Analyte " + std::to_string(r));
  }
  WriteAnalyteColourCodes();
  CompoundUpDown.SetPosition(k);
  RebuildAnalyteList();
}

void TMainForm::SetAnalyteNames(const std::vector<std::string>& names) {
  // At least one analyte row, even for an empty list. Missing or empty names become "Analyte r"
  // before SetAnalyteCount writes the headers and colour codes.
  const int n = std::max<int>(1, static_cast<int>(names.size()));
  CompoundGrid.SetRowCount(n + 1);
  for (int r = 1; r <= n; ++r) {
    const std::string name = r <= static_cast<int>(names.size()) ? names[r - 1] : "";
    CompoundGrid.SetCell(1, r, name.empty() ? "Analyte " + std::to_string(r) : name);
  }
  SetAnalyteCount(n);
}

void TMainForm::CompoundBoxChange() {
  if (Experiment.Busy) return;
  const int k = ReadWholeNumber(CompoundBox.Text());
  if (k < 1) {
    CompoundBox.SetText("1");  // comes back here with the corrected text
    return;
  }
  SetAnalyteCount(k);
  Experiment.SampleTableEdited = true;
}

void TMainForm::CompoundCellChange(int col, int row, const std::string& newText) {
  if (Experiment.Busy) return;
  // A name edit replaces the list item with the same index and keeps the current selection. It
  // then schedules a recompute from the result stage.
  if (col == 1 && row >= 1 && row < AnalyteListBox.Count()) {
    std::vector<std::string> items = AnalyteListBox.Items();
    items[row] = newText;
    const int keep = AnalyteListBox.ItemIndex();
    AnalyteListBox.SetItems(std::move(items));
    AnalyteListBox.SetItemIndex(keep);
    ScheduleRecompute(stResult);
  } else if (col == 2) {
    // An MW edit changes molar concentrations, so the recompute starts from the scale stage.
    // Colour edits recompute nothing here.
    ScheduleRecompute(stScale);
  }
}

void TMainForm::RefreshLigandTable() {
  BusyScope busy(Experiment);
  // With no ligands the table shrinks to one empty row and the label falls back to "Flowcells".
  if (Experiment.Ligands.empty()) {
    LigandGrid.SetRowCount(2);
    LigandGrid.ClearAll();
    LigandBox.SetText("");
    LigandLabel.SetCaption("Flowcells");
    return;
  }
  // Rows 1 to n are the flow cells, Ligands[1] to Ligands[n]. Entry 0 only names the label.
  const int n = static_cast<int>(Experiment.Ligands.size()) - 1;
  int highest = 1;
  // The largest flow cell used by any curve, at least 1. It becomes the up-down's lower bound so
  // the count cannot drop below a flow cell in use.
  for (const auto& info : Experiment.CurveInfo) highest = std::max(highest, info.FlowCell);
  // One data row is kept even when n is 0.
  LigandGrid.SetRowCount(std::max(n, 1) + 1);
  LigandGrid.ClearAll();
  LigandGrid.SetCell(1, 0, "Name");
  LigandGrid.SetCell(kLigandColourCol, 0, "Colour");
  for (int r = 1; r <= n; ++r) {
    const TLigand& l = Experiment.Ligands[r];
    LigandGrid.SetCell(0, r, std::to_string(r));
    LigandGrid.SetCell(1, r, l.Name);
    LigandGrid.SetCell(kLigandColourCol, r, std::to_string(l.Colour));
  }
  LigandUpDown.SetRange(highest, kMaxLayoutRows);
  LigandUpDown.SetPosition(n);
  LigandBox.SetText(std::to_string(n));
  LigandLabel.SetCaption(Experiment.Ligands[0].Name + "s");
}

void TMainForm::LigandCellChange(int col, int row, const std::string& newText) {
  if (Experiment.Busy) return;
  Experiment.SampleTableEdited = true;
  // A new name is the flow cell's name everywhere it is shown.
  if (col == 1 && row >= 1 && row < static_cast<int>(Experiment.Ligands.size())) {
    Experiment.Ligands[row].Name = newText;
    RefreshFlowCellSelectors();
  }
}

// --- the layout grids ---

std::vector<LayoutCell> TMainForm::CollectLayoutCells() {
  std::vector<LayoutCell> cells;
  const int rows = SampleGrid.RowCount() - 1;
  for (int col = 1; col < SampleGrid.ColCount(); ++col)
    for (int row = 1; row <= rows; ++row) {
      if (SampleGrid.GetBlocked(col, row)) continue;
      LayoutCell cell;
      cell.injection = InjectionOfCell(col, row, rows);
      cell.sample = SampleGrid.Cell(col, row);
      cell.sampleFlags = SampleGrid.Flags(col, row) & ~gfSelected;
      if (InjAnalyteGrid.InGrid(col, row)) {
        cell.analyte = InjAnalyteGrid.Cell(col, row);
        cell.analyteFlags = InjAnalyteGrid.Flags(col, row) & ~gfSelected;
      } else {
        cell.analyte = "1";
      }
      cells.push_back(std::move(cell));
    }
  return cells;
}

void TMainForm::PrepareLayoutGrids(int rows, int dataColumns) {
  // Both grids get at least one data column plus the fixed column, row numbers down column 0 and
  // column letters across row 0.
  const int cols = std::max(dataColumns, 1) + 1;
  for (TKelvarisGrid* grid : {&SampleGrid, &InjAnalyteGrid}) {
    grid->SetRowCount(rows + 1);
    grid->SetColCount(cols);
    grid->ClearAll();
    for (int r = 1; r <= rows; ++r) grid->SetCell(0, r, std::to_string(r));
    for (int c = 1; c < cols; ++c) grid->SetCell(c, 0, ColumnLetters(c));
  }
  // Every analyte cell starts as analyte 1, so a cell with no text of its own still names a valid
  // analyte.
  for (int c = 1; c < cols; ++c)
    for (int r = 1; r <= rows; ++r) InjAnalyteGrid.SetCell(c, r, "1");
}

void TMainForm::PlaceLayoutCell(const LayoutCell& cell) {
  const CellPosition p = InjectionCell(cell.injection, SampleGrid.RowCount() - 1);
  // Injections that map outside the grid or onto the fixed row or column are dropped.
  if (!SampleGrid.InGrid(p.col, p.row) || p.col < 1 || p.row < 1) return;
  SampleGrid.SetCell(p.col, p.row, cell.sample);
  SampleGrid.SetFlags(p.col, p.row, cell.sampleFlags);
  if (!InjAnalyteGrid.InGrid(p.col, p.row)) return;
  InjAnalyteGrid.SetCell(p.col, p.row, cell.analyte);
  InjAnalyteGrid.SetFlags(p.col, p.row, cell.analyteFlags);
}

void TMainForm::SyncAnalyteCells() {
  const int rows = std::min(SampleGrid.RowCount(), InjAnalyteGrid.RowCount());
  const int cols = std::min(SampleGrid.ColCount(), InjAnalyteGrid.ColCount());
  for (int col = 1; col < cols; ++col)
    for (int row = 1; row < rows; ++row) {
      // A cell is usable when it is neither blocked nor hidden in the sample grid and its sample
      // value is not negative.
      const bool usable = !SampleGrid.GetBlocked(col, row) && !SampleGrid.GetHidden(col, row) &&
                          SampleCellValue(SampleGrid.Cell(col, row), StockConcBox.Text(), DilutionBox.Text()) >= 0;
      if (usable) {
        // A newly usable cell is unblocked with analyte 1. A cell that was already unblocked keeps
        // its text.
        if (InjAnalyteGrid.GetBlocked(col, row)) {
          InjAnalyteGrid.SetBlocked(col, row, false);
          InjAnalyteGrid.SetCell(col, row, "1");
        }
      } else {
        InjAnalyteGrid.SetBlocked(col, row, true);
      }
    }
}

void TMainForm::LayoutSampleTable() {
  if (!Experiment.DataLoaded) return;
  BusyScope busy(Experiment);
  SampleGrid.SetVisible(true);
  InjAnalyteGrid.SetVisible(true);
  SampleGrid.ClearSelection();
  InjAnalyteGrid.ClearSelection();
  // Texts are kept by injection, so that a change of the row count or a
  // gap in the injection numbers moves no text to another injection.
  const std::vector<LayoutCell> cells = CollectLayoutCells();

  // At least one data row, whatever LayoutRows returns.
  const int rows = std::max(LayoutRows(), 1);
  SampleGrid.SetRowCount(rows + 1);
  InjAnalyteGrid.SetRowCount(rows + 1);
  const int m = MaxInjection(Experiment.CurveInfo);
  // With no numbered injections the grids keep their old columns and contents, resized to the new
  // row count.
  if (m <= 0) return;
  // Indexed by injection number, so present[n] tells whether some curve has injection n.
  std::vector<bool> present(static_cast<std::size_t>(m) + 1, false);
  for (const auto& info : Experiment.CurveInfo)
    if (info.Injection >= 1) present[info.Injection] = true;

  // PrepareLayoutGrids clears both grids, so the texts collected above are put back only after it.
  // Texts of injections above m are lost.
  PrepareLayoutGrids(rows, ColumnsForInjections(m, rows));
  SampleGrid.SetColWidth(0, static_cast<int>(41 * LayoutScale));
  for (const LayoutCell& cell : cells)
    if (cell.injection >= 1 && cell.injection <= m) PlaceLayoutCell(cell);

  // Cells without a curve cannot be used.
  for (int col = 1; col < SampleGrid.ColCount(); ++col)
    for (int row = 1; row <= rows; ++row) {
      // Cells whose injection number has no curve are blocked in both grids.
      const int n = InjectionOfCell(col, row, rows);
      if (n <= m && present[n]) continue;
      SampleGrid.SetBlocked(col, row, true);
      InjAnalyteGrid.SetBlocked(col, row, true);
    }

  // Concentrations are read only after the cells are restored and blocked, and SyncAnalyteCells
  // then matches the analyte grid to them.
  RefreshConcentrations();
  SyncAnalyteCells();

  TCurveSet& raw = Experiment.Stage(stRaw);
  for (int c = 0; c < raw.CurveCount; ++c) {
    const CellPosition p = InjectionCell(Experiment.CurveInfo[c].Injection, rows);
    // Curves whose cell is off the grid, in the fixed column, blocked or hidden are marked as
    // hidden injections. The flag is only set here, never cleared.
    if (!SampleGrid.InGrid(p.col, p.row) || p.col < 1 || SampleGrid.GetBlocked(p.col, p.row) ||
        SampleGrid.GetHidden(p.col, p.row))
      raw.CurveFlags[c] |= cfHiddenInjection;
  }
}

void TMainForm::FillConcentrationsFromData() {
  BusyScope busy(Experiment);
  const int rows = std::max(LayoutRows(), 1);
  const int m = MaxInjection(Experiment.CurveInfo);
  // One column per ColumnsForInjections plus the fixed column, and at least 2 columns in all.
  const int cols = std::max(ColumnsForInjections(m, rows) + 1, 2);
  for (TKelvarisGrid* grid : {&SampleGrid, &InjAnalyteGrid}) {
    grid->SetRowCount(rows + 1);
    grid->SetColCount(cols);
  }
  for (int c = 1; c < cols; ++c)
    for (int r = 1; r <= rows; ++r) InjAnalyteGrid.SetCell(c, r, "1");
  for (const auto& info : Experiment.CurveInfo) {
    if (info.Injection < 1) continue;
    const CellPosition p = InjectionCell(info.Injection, rows);
    // The file's concentration is written as a lower-cased molar exponent into the injection's
    // cell.
    SampleGrid.SetCell(p.col, p.row, LowerCase(FormatMolarExponent(info.Concentration)));
    // A cell that holds a concentration from the file is a real injection.
    SampleGrid.SetBlocked(p.col, p.row, false);
  }
}

void TMainForm::LayoutFromInjectionList(const std::vector<InjectionEntry>& injections,
                                        const std::vector<std::string>& analyteNames) {
  BusyScope busy(Experiment);
  // The injection list is laid out in 12 rows, column by column. Zero-based entry 13 goes to
  // column 13 / 12 + 1 = 2 and row 13 % 12 + 1 = 2.
  constexpr int kRows = 12;
  RowUpDown.SetPosition(kRows);
  PrepareLayoutGrids(kRows, ColumnsForInjections(static_cast<int>(injections.size()), kRows));
  for (std::size_t i = 0; i < injections.size(); ++i) {
    const int col = static_cast<int>(i / kRows) + 1;
    const int row = static_cast<int>(i % kRows) + 1;
    SampleGrid.SetCell(col, row, injections[i].concentration);
    // Analyte numbers in the list count from 0; the grid counts from 1.
    InjAnalyteGrid.SetCell(col, row, std::to_string(injections[i].analyte + 1));
  }
  SetAnalyteNames(analyteNames);
}

void TMainForm::LayoutFromRowAnalytes(int rows, int columns, const std::vector<int>& analytePerRow,
                                      const std::vector<std::string>& analyteNames) {
  BusyScope busy(Experiment);
  // Row counts are clamped to 1 to kMaxLayoutRows, and at least one column is made.
  rows = std::clamp(rows, 1, kMaxLayoutRows);
  columns = std::max(columns, 1);
  RowUpDown.SetPosition(rows);
  PrepareLayoutGrids(rows, columns);
  for (const auto& info : Experiment.CurveInfo) {
    if (info.Injection < 1) continue;
    const CellPosition p = InjectionCell(info.Injection, rows);
    // Injections that fall past the given column count are left out.
    if (p.col > columns) continue;
    SampleGrid.SetCell(p.col, p.row, LowerCase(FormatMolarExponent(info.Concentration)));
    // Analytes are given per row, counted from 0. Rows beyond the list take analyte 0, shown as 1.
    const int analyte = p.row - 1 < static_cast<int>(analytePerRow.size()) ? analytePerRow[p.row - 1] : 0;
    InjAnalyteGrid.SetCell(p.col, p.row, std::to_string(analyte + 1));
  }
  SetAnalyteNames(analyteNames);
}

void TMainForm::RowBoxChange() {
  if (Experiment.Busy) return;
  const int rows = ReadWholeNumber(RowBox.Text());
  // Only a valid row count that differs from the up-down's position moves it, under Busy. The
  // layout is rebuilt whatever the text.
  if (rows >= 1 && rows <= kMaxLayoutRows && rows != RowUpDown.Position()) {
    BusyScope busy(Experiment);
    RowUpDown.SetPosition(rows);
  }
  LayoutSampleTable();
}

// --- edits in the grids ---

void TMainForm::SampleCellChange(TKelvarisGrid& grid, int col, int row, const std::string& oldText,
                                 const std::string& newText) {
  if (Experiment.Busy) return;
  Experiment.SampleTableEdited = true;
  SaveMethodButton.SetEnabled(true);
  // Undoing a sample cell recomputes from the Data stage, an analyte
  // layout cell from Zero.
  const bool samples = &grid == &SampleGrid;
  UndoList.RecordGrid(grid, samples ? pgScheme : pgCompound, {row, col, row, col}, newText, oldText,
                      samples ? stData : stZero);
}

// Concentrations are reread only after a sample-table edit. The analyte grid is matched only when
// the sample grid changed.
void TMainForm::ApplySampleTableEdits() {
  if (Experiment.SampleTableEdited) RefreshConcentrations();
  if (SampleGrid.HasChanged()) SyncAnalyteCells();
}

void TMainForm::SampleSelectionChange(int col, int row) {
  // The Data page's graph shows stage 0, so the highlight goes there (the
  // Data stage leaves it behind when it copies).
  if (col < 1 || row < 1 || !Experiment.StageExists(stRaw)) return;
  // The data-row count excludes the header row, as in every other mapping from cell to injection.
  const int injection = InjectionOfCell(col, row, SampleGrid.RowCount() - 1);
  const bool on = SampleGrid.GetSelected(col, row);
  TCurveSet& raw = Experiment.Stage(stRaw);
  // Flags always change on the raw stage. Lines are repainted only when the Data plot is showing
  // that stage.
  const bool shown = GraphStage(DataPlot) == stRaw;
  // A single curve of another injection gives way to all of them.
  if (on && shown && DataPlot.CurrCurve() >= 0 && Experiment.InfoOf(stRaw, DataPlot.CurrCurve()).Injection != injection)
    DataPlot.SetCurve(-1);
  // Every raw curve of the injection follows the cell's selection. Only curves whose flags
  // actually changed are repainted.
  for (int c = 0; c < raw.CurveCount; ++c) {
    if (Experiment.InfoOf(stRaw, c).Injection != injection) continue;
    TCurveFlags& flags = raw.CurveFlags[static_cast<std::size_t>(c)];
    const TCurveFlags before = flags;
    flags = on ? (flags | cfHighlighted) : (flags & ~cfHighlighted);
    if (flags != before && shown) DataPlot.PaintLine(c);
  }
}

bool TMainForm::CheckAnalyteNumbers() {
  // RowCount includes the header, so valid analyte numbers run from 1 to RowCount - 1. With 3
  // analytes (4 rows), a cell reading 4 is rejected.
  const int analytes = CompoundGrid.RowCount();
  for (int col = 1; col < InjAnalyteGrid.ColCount(); ++col)
    for (int row = 1; row < InjAnalyteGrid.RowCount(); ++row) {
      // Checks stop at the first bad unblocked cell, taken column by column. One message is shown
      // and the check returns false.
      if (InjAnalyteGrid.GetBlocked(col, row)) continue;
      const int value = ReadWholeNumber(InjAnalyteGrid.Cell(col, row));
      const std::string label = CellLabel(col, row);
      std::string text;
      if (value < 1)
        text = "Table entry (" + label + ") should be at least 1";
      else if (value >= analytes)
        text = "Table entry (" + label + ") greater than number of analytes\nIncrease number of analytes in table on left";
      else
        continue;
      ws_.MessageBox(text, "Invalid analyte number", MsgButtons::Ok, MsgIcon::None);
      return false;
    }
  return true;
}

void TMainForm::ResetSampleTables() {
  BusyScope busy(Experiment);
  StockConcBox.SetText("");
  DilutionBox.SetText("");
  AnalyteColour = acBlack;
  LigandColour = lcBlack;
  AnalyteColorButton.SetCaption("Analytes black");
  LigandColorButton.SetCaption("Flowcells black");
  LigandColorButton.SetEnabled(true);
  // The analyte table goes back to a single row named "Analyte 1".
  CompoundGrid.SetRowCount(2);
  CompoundGrid.ClearAll();
  CompoundGrid.SetCell(1, 1, "Analyte 1");
  SetAnalyteCount(1);
  MassUnitLabel.SetCaption("");
  MassUnitLabel.SetVisible(false);
  for (TKelvarisGrid* grid : {&SampleGrid, &InjAnalyteGrid}) {
    grid->ClearSelection();
    grid->ClearAll();
    grid->SetVisible(false);
  }
  // Analyte cells are reset to 1 after ClearAll, as a new layout would set them.
  for (int c = 1; c < InjAnalyteGrid.ColCount(); ++c)
    for (int r = 1; r < InjAnalyteGrid.RowCount(); ++r) InjAnalyteGrid.SetCell(c, r, "1");
  // The popup's target grid is forgotten, so no later menu command acts on an old grid.
  menuGrid_ = nullptr;
}

}  // namespace kelvaris
