/*
 * Moves method settings between MethodSettings and the window's controls plus the experiment.
 * Saving goes through MethodSettingsFromForm, which stamps the local time and then fills the
 * layout, stage and result settings. Many optionals stay unset when the window holds a default or
 * a stage is off. Loading calls ApplyMethodSetting once per key. It tries the layout handler, then
 * the stage handler, then the display handler, and each returns false for keys it does not own.
 * Handlers dereference the optional for their key, so that setting must already be read. Later
 * keys can overwrite what earlier ones set.
 */
#include "app/method_settings_form.h"

#include <ctime>

#include "analysis/fit_control.h"
#include "app/local_time.h"
#include "app/main_form.h"
#include "import/flow_cell_labelled_text.h"
#include "import/raw_run.h"
#include "model/numbers.h"

namespace kelvaris {

namespace {

using K = MethodKey;

// Returns nullopt when `empty` is true and otherwise a copy of `text`.
std::optional<std::string> Unless(bool empty, const std::string& text) {
  return empty ? std::nullopt : std::optional<std::string>(text);
}

// A stage window's texts; an empty box stands for the data's first or last
// time.
MethodWindow DefaultedWindow(const TExperiment& e, const EditBox& start, const EditBox& stop) {
  const auto [first, last] = e.TimeRange(stRaw);
  return {start.Text().empty() ? FormatFixedPattern(first, 2, 2) : start.Text(),
          stop.Text().empty() ? FormatFixedPattern(last, 2, 2) : stop.Text()};
}

// The crop average as whole seconds, "0" for anything else.
std::string CropAverageText(const std::string& t) {
  // Only text made of digits alone with a value of at least 1 is kept: "5" stays, while "2.5",
  // "0", "-3", "1e3" and an empty box all give "0".
  const double v = ParseNumber(t, 0);
  const bool whole = v >= 1 && v == static_cast<double>(static_cast<long long>(v)) &&
                     t.find_first_not_of("0123456789") == std::string::npos;
  return whole ? t : std::string("0");
}

void LayoutFromForm(TMainForm& f, bool withData, MethodSettings& s) {
  const TExperiment& e = f.Experiment;
  // The data file path is saved only with data loaded.
  if (e.DataLoaded) {
    s.dataFile = f.DataFilePath;
    s.dataEmbedded = withData;
  }
  if (e.InstrumentKind != Instrument::Other) s.instrumentKind = e.InstrumentKind;
  // The ligand count is saved only for Genoptics.
  if (e.InstrumentKind == Instrument::Genoptics) s.ligandCount = static_cast<int>(e.Ligands.size());
  s.injectionEnd = Unless(f.InjEndBox.Text().empty(), f.InjEndBox.Text());
  s.stockConcentration = Unless(f.StockConcBox.Text().empty(), f.StockConcBox.Text());
  s.dilution = Unless(f.DilutionBox.Text().empty(), f.DilutionBox.Text());
  // A row count of 10, a temperature of 20 and a flow rate that is not positive are treated as
  // defaults and left unset.
  if (f.RowUpDown.Position() != 10) s.rowCount = f.RowUpDown.Position();
  if (e.Temperature != 20) s.temperature = e.Temperature;
  if (e.FlowRate > 0) s.flowRate = e.FlowRate;
  if (!e.TimeCorrections.empty()) s.flowCellDelays = e.TimeCorrections;
}

void StagesFromForm(TMainForm& f, MethodSettings& s) {
  const TExperiment& e = f.Experiment;
  const TStageSwitches& on = e.Switches;
  // Each window is saved only when its stage switch is on. Zero and crop fill empty boxes from the
  // raw time range; the other windows take the box texts as they stand.
  if (on.Zero) s.zero = DefaultedWindow(e, f.StartZeroBox, f.StopZeroBox);
  if (on.Crop) s.crop = DefaultedWindow(e, f.StartCropBox, f.StopCropBox);
  if (on.Crop && f.CropAverageCheck.Checked()) s.cropAverage = CropAverageText(f.CropSecondsBox.Text());
  if (on.Align) s.align = MethodWindow{f.StartAlignBox.Text(), f.StopAlignBox.Text()};
  if (on.Reference) s.referenceFlowCell = f.ReferenceItemIndex();
  if (on.Solvent) {
    s.solvent = MethodWindow{f.StartDMSOBox.Text(), f.StopDMSOBox.Text()};
    // A degree of 1 is kept and any other degree is saved as 2.
    s.solventDegree = e.SolventDegree == 1 ? 1 : 2;
    // Item 3 of the DMSO group stands for a file, the same index K::SolventFile sets when loading.
    if (f.DMSOGroup.ItemIndex() == 3) s.solventFile = f.DMSOFileBox.Text();
  }
  if (on.Blank) s.blankMode = f.BlankModeChosen();
  if (f.DespikeAction.Checked()) s.despike = true;
  s.allPoints = f.AllPoints;
  // An analyte index of 0 and a flow-cell filter of 0 count as no selection.
  if (f.AnalyteListBox.ItemIndex() > 0) s.selectedAnalyte = f.AnalyteListBox.ItemIndex();
  if (f.FlowCellFilter() > 0) s.selectedFlowCell = f.FlowCellFilter();
  if (on.Scale) s.multiply = f.ScaleBox.Text();
  if (on.DivideByMW) s.divideByWeight = true;
  if (on.Bound) s.bound = MethodWindow{f.StartBoundBox.Text(), f.StopBoundBox.Text()};
}

void ResultsFromForm(TMainForm& f, MethodSettings& s) {
  s.resultGraphs = f.ResultGraphSwitches;
  bool kinetics = false;
  // Fit controls and options are saved only when some ligand has a nonzero kinetic model.
  for (const TLigand& l : f.Experiment.Ligands) kinetics = kinetics || l.Model != 0;
  if (!kinetics) return;
  s.fitControl1 = FitControlLine1(f.KineticFitControl);
  s.fitControl2 = FitControlLine2(f.KineticFitControl);
  const KineticFitOptions& o = f.FitOptions;
  // The order here, percent Rmax, zero concentration and restart, must match the pointer array in
  // the FitOptions case.
  s.fitOptions = std::vector<int>{o.displayPercentRmax, o.showZeroConc, o.restartIfStalled};
}

void SetWindow(const std::optional<MethodWindow>& w, EditBox& start, EditBox& stop) {
  // A window that is missing or was not read leaves both boxes untouched.
  if (!w || !w->read) return;
  start.SetText(w->start);
  stop.SetText(w->stop);
}

void ApplyInstrument(Instrument kind, TExperiment& e) {
  e.InstrumentKind = kind;
  // S51 names 3 flow cells, T100 and T200 name 4, and Other extends the ligands to 4; any other
  // kind only sets the kind.
  if (kind == Instrument::S51) NameFlowCells(e, FlowCellNaming::ThreeSpots, 3);
  else if (kind == Instrument::T100 || kind == Instrument::T200) NameFlowCells(e, FlowCellNaming::FourFlowCells, 4);
  else if (kind == Instrument::Other) e.ExtendLigands(4);
}

void ApplyInjectionEnd(const std::string& text, TMainForm& f) {
  TExperiment& e = f.Experiment;
  f.InjEndBox.SetText(text);
  // The end the method was saved with stays: the Ref stage would put the
  // middle of the data into a box nobody set.
  if (!text.empty()) e.WindowSet[stReference] = true;
  const double v = ParseNumber(text, 0);
  // A positive end sets the solvent window to thirds of it; for example, 90 gives a window from 30
  // to 60 in the fixed format.
  if (v > 0) {
    f.StartDMSOBox.SetText(FormatFixedPattern(v / 3, 2, 2));
    f.StopDMSOBox.SetText(FormatFixedPattern(2 * v / 3, 2, 2));
    e.WindowSet[stSolvent] = true;
  }
}

// The data file, the table layout and the run's conditions; false for a
// key of another kind.
bool ApplyLayoutSetting(K key, const MethodSettings& s, TMainForm& f, const std::string& methodPath) {
  TExperiment& e = f.Experiment;
  switch (key) {
    case K::Source:
      // An empty Source line points the data file at the method itself.
      f.DataFilePath = s.dataFile->empty() ? methodPath : *s.dataFile;
      f.SetCaptionForFile(f.DataFilePath);
      return true;
    case K::Instrument: ApplyInstrument(*s.instrumentKind, e); return true;
    case K::NumLigand:
      // Our writer's "NumLigand" and the older "NumLigands" alike.
      if (e.InstrumentKind == Instrument::Other && *s.ligandCount >= 0 && *s.ligandCount <= kMaxLabelledFlowCell)
        e.ExtendLigands(*s.ligandCount);
      return true;
    case K::InjectionEnd: ApplyInjectionEnd(*s.injectionEnd, f); return true;
    case K::StockConc: f.StockConcBox.SetText(*s.stockConcentration); return true;
    case K::Dilution: f.DilutionBox.SetText(*s.dilution); return true;
    case K::RowCount:
      // A row count outside 1 to kMaxGridSide is ignored.
      if (*s.rowCount >= 1 && *s.rowCount <= kMaxGridSide) f.RowUpDown.SetPosition(*s.rowCount);
      return true;
    case K::Temperature: e.Temperature = *s.temperature; return true;
    case K::FlowRate: e.FlowRate = *s.flowRate; return true;
    case K::Delays: e.TimeCorrections = *s.flowCellDelays; return true;
    default: return false;
  }
}

void ApplySolvent(const MethodSettings& s, TMainForm& f) {
  TExperiment& e = f.Experiment;
  SetWindow(s.solvent, f.StartDMSOBox, f.StopDMSOBox);
  e.SolventDegree = s.solventDegree;
  // The group index is set to the degree, so a later SolventFile line is needed to select item 3.
  f.DMSOGroup.SetItemIndex(s.solventDegree);
  e.Switches.Solvent = true;
  e.WindowSet[stSolvent] = true;
}

// The stages' switches and windows; false for a key of another kind.
bool ApplyStageSetting(K key, const MethodSettings& s, TMainForm& f) {
  TExperiment& e = f.Experiment;
  switch (key) {
    case K::Zero:
      SetWindow(s.zero, f.StartZeroBox, f.StopZeroBox);
      e.Switches.Zero = true;
      f.ZeroCheck.SetChecked(true);
      return true;
    case K::Crop:
      SetWindow(s.crop, f.StartCropBox, f.StopCropBox);
      e.Switches.Crop = true;
      f.CropCheck.SetChecked(true);
      e.WindowSet[stCrop] = true;
      return true;
    case K::Average:
      f.CropSecondsBox.SetText(*s.cropAverage);
      f.CropAverageCheck.SetChecked(true);
      return true;
    case K::Align:
      SetWindow(s.align, f.StartAlignBox, f.StopAlignBox);
      e.Switches.Align = true;
      f.AlignCheck.SetChecked(true);
      e.WindowSet[stAlign] = true;
      return true;
    case K::Reference:
      // An out-of-range flow cell is dropped but still returns true, so no other handler tries the
      // key.
      if (*s.referenceFlowCell < 0 || *s.referenceFlowCell > kMaxLabelledFlowCell) return true;
      f.SelectReferenceFlowCell(*s.referenceFlowCell);
      f.Pages.SetPageCaption(pgReference, "REF");
      e.Switches.Reference = true;
      return true;
    case K::Solvent: ApplySolvent(s, f); return true;
    case K::SolventFile:
      f.DMSOFileBox.SetText(*s.solventFile);
      f.DMSOGroup.SetItemIndex(3);
      return true;
    case K::Blank:
      f.ChooseBlankMode(*s.blankMode);
      e.Switches.Blank = true;
      return true;
    case K::Bound:
      SetWindow(s.bound, f.StartBoundBox, f.StopBoundBox);
      e.Switches.Bound = true;
      f.BoundCheck.SetChecked(true);
      e.WindowSet[stBound] = true;
      return true;
    default: return false;
  }
}

// Scaling, the display and the fits' controls; false for a key of another
// kind.
bool ApplyDisplaySetting(K key, const MethodSettings& s, TMainForm& f) {
  TStageSwitches& on = f.Experiment.Switches;
  switch (key) {
    case K::Spike: f.DespikeAction.SetChecked(true); return true;
    case K::ShowAll:
      f.AllPoints = *s.allPoints;
      f.AllPointAction.SetChecked(f.AllPoints);
      return true;
    case K::Scale:
      f.ScaleBox.SetText(*s.scale);
      f.ScaleCheck.SetChecked(true);
      // Scale turns on both multiplying and dividing by weight; Multiply and Divide each turn on
      // one.
      f.DivideMWCheck.SetChecked(true);
      on.Scale = on.DivideByMW = true;
      return true;
    case K::Multiply:
      f.ScaleBox.SetText(*s.multiply);
      f.ScaleCheck.SetChecked(true);
      on.Scale = true;
      return true;
    case K::Divide:
      f.DivideMWCheck.SetChecked(true);
      on.DivideByMW = true;
      return true;
    case K::ResultGraphs:
      // Graphs 0 and 2 are cleared first; after that, graphs can only be turned on here, and the
      // first 7 entries are read.
      f.ResultGraphSwitches[0] = f.ResultGraphSwitches[2] = false;
      for (int i = 0; i < 7; ++i)
        if ((*s.resultGraphs)[i]) f.ResultGraphSwitches[i] = true;
      return true;
    case K::FitControl1: ReadFitControlLine(*s.fitControl1, f.KineticFitControl); return true;
    case K::FitControl2: ReadFitControlLine(*s.fitControl2, f.KineticFitControl); return true;
    case K::FitOptions: {
      bool* options[] = {&f.FitOptions.displayPercentRmax, &f.FitOptions.showZeroConc, &f.FitOptions.restartIfStalled};
      // Entries map in order onto the options; any nonzero value means true.
      for (std::size_t i = 0; i < s.fitOptions->size(); ++i) *options[i] = (*s.fitOptions)[i] != 0;
      return true;
    }
    default: return false;
  }
}

}  // namespace

MethodSettings MethodSettingsFromForm(TMainForm& form, bool withData) {
  MethodSettings s;
  // The stamp is the local hour, minute and second, followed by the day, month and year.
  s.stamp = LocalTimeText("%H:%M:%S  %d/%m/%Y");
  LayoutFromForm(form, withData, s);
  StagesFromForm(form, s);
  ResultsFromForm(form, s);
  return s;
}

void ApplyMethodSetting(MethodKey key, const MethodSettings& settings, TMainForm& form, const std::string& methodPath) {
  // Each handler returns true for a key it owns, so the first match stops the chain.
  if (ApplyLayoutSetting(key, settings, form, methodPath)) return;
  if (ApplyStageSetting(key, settings, form)) return;
  ApplyDisplaySetting(key, settings, form);
}

}  // namespace kelvaris
