/*
 * Builds the report's plain texts from the form and its experiment: the title from the data file's
 * path, the notes rewritten with or read for the temperature and flow rate, the notes lines worth
 * printing, the settings lines, and each flow cell's fit-check warnings. The notes functions all
 * split with SplitLines, so notes with CR LF and with LF line ends give the same lines. Each
 * warning is built by WarningLine as "Warning (about): text". No state is kept between calls; each
 * function reads only what it is given.
 */
#include "app/report_text.h"

#include <algorithm>
#include <cctype>

#include "analysis/affinity_entries.h"
#include "analysis/display_units.h"
#include "analysis/entry_checks.h"
#include "app/main_form.h"
#include "model/numbers.h"

namespace kelvaris {

namespace {

// Splits on '\n' and drops one '\r' before each break. Examples: "" gives {""}, "a\n" gives {"a"},
// and "a\n\n" gives {"a", ""}.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The "<=" also reads the piece after the last line feed, which is empty when the text ends with
  // one.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  // A final line feed ends the last line; it starts no new one.
  if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  return lines;
}

// Rejoins with '\n' only and adds no final line feed, so a '\r' or a trailing break that
// SplitLines removed stays removed.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += lines[i];
  }
  return text;
}

// An all-blank or empty string gives "", because find_first_not_of returns npos and min clamps it
// to the size.
std::string WithoutLeadingBlanks(const std::string& s) { return s.substr(std::min(s.find_first_not_of(' '), s.size())); }

// Whether the flow cell's kinetic fit ran: its status says how it ended,
// or, read back from a method, its curves carry the standard errors only a
// fit gives.
bool KineticFitRan(const TMainForm& form, int flowCell) {
  if (!form.KineticStatusText(flowCell).empty()) return true;
  const TExperiment& e = form.Experiment;
  // The raw index is shared by Kinetics and CurveInfo, so it is bounded by both sizes.
  for (std::size_t raw = 0; raw < e.Kinetics.size() && raw < e.CurveInfo.size(); ++raw)
    if (e.CurveInfo[raw].FlowCell == flowCell)
      for (const KineticParameter& p : e.Kinetics[raw].slot)
        if (p.error > 0) return true;
  return false;
}

std::string WarningLine(const std::string& about, const std::string& text) {
  return "Warning (" + about + "): " + text;
}

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// The text after the line's first colon.
std::string AfterColon(const std::string& line) {
  const std::size_t colon = line.find(':');
  return colon == std::string::npos ? std::string() : line.substr(colon + 1);
}

}  // namespace

// The last '/', '\\' or ':' ends the folder part: "C:\\runs\\chip.dat" gives "chip.dat", then
// "chip", then "Chip".
std::string ReportTitle(const std::string& dataFilePath) {
  const std::size_t folder = dataFilePath.find_last_of("/\\:");
  std::string name = folder == std::string::npos ? dataFilePath : dataFilePath.substr(folder + 1);
  // Only the text from the last dot is cut, so "a.b.c" gives "a.b".
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
  if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
}

std::string NotesWithValues(const std::string& notes, double temperature, double flowRate) {
  // Empty notes stay empty instead of becoming one rewritten line.
  if (notes.empty()) return notes;
  std::vector<std::string> lines = SplitLines(notes);
  // A matching line is replaced whole, so any text before "Temp:" on it is lost.
  for (std::string& line : lines)
    if (Contains(line, "Temp:")) line = "Temp: " + FormatFixedDigits(temperature, 4, 2);
  // This runs as a second pass, so a line holding both labels has already become a "Temp:" line
  // and stays one.
  for (std::string& line : lines)
    if (Contains(line, "Flow rate:")) line = "Flow rate: " + FormatFixedDigits(flowRate, 4, 1);
  return JoinLines(lines);
}

void ReadNotesValues(const std::string& notes, double& temperature, double& flowRate) {
  // Both tests run on every line, and a later matching line overwrites an earlier value. An output
  // with no matching line is left as the caller passed it.
  for (const std::string& line : SplitLines(notes)) {
    if (Contains(line, "Temp:")) temperature = ParseNumber(AfterColon(line), 20);
    if (Contains(line, "Flow rate:")) flowRate = ParseNumber(AfterColon(line), 0);
  }
}

std::vector<std::string> PrintedNoteLines(const std::string& notes) {
  std::vector<std::string> printed;
  if (notes.empty()) return printed;
  for (const std::string& line : SplitLines(notes)) {
    const std::size_t colon = line.find(':');
    // This drops a label with no value. "Temp: " has one character after its colon and is skipped,
    // while "Temp: 25" has three and is printed. A line without a colon is printed unless it is
    // empty.
    if (colon == std::string::npos ? !line.empty() : line.size() - colon - 1 >= 2) printed.push_back(line);
  }
  return printed;
}

std::vector<std::string> ReportSettingsLines(const TMainForm& form) {
  const TExperiment& e = form.Experiment;
  const TStageSwitches& on = e.Switches;
  std::vector<std::string> lines;
  if (!form.StockConcBox.Text().empty()) lines.push_back("Stock conc: " + form.StockConcBox.Text());
  if (!form.DilutionBox.Text().empty()) lines.push_back("Dilution: " + form.DilutionBox.Text());
  if (on.Zero) lines.push_back("Zero from " + form.StartZeroBox.Text() + " to " + form.StopZeroBox.Text());
  if (on.Crop) lines.push_back("Crop from " + form.StartCropBox.Text() + " to " + form.StopCropBox.Text());
  if (on.Align) lines.push_back("Align from " + form.StartAlignBox.Text() + " to " + form.StopAlignBox.Text());
  if (on.Reference) lines.push_back("Reference cell: " + std::to_string(form.ReferenceItemIndex()));
  if (on.Solvent) {
    std::string line = "DMSO from " + form.StartDMSOBox.Text() + " to " + form.StopDMSOBox.Text();
    if (!form.InjEndBox.Text().empty()) line += " end " + form.InjEndBox.Text();
    // Index 0 ("None") and any other index add nothing.
    switch (form.DMSOGroup.ItemIndex()) {
      case 1: line += " with linear fit"; break;
      case 2: line += " with poly fit"; break;
      case 3: line += " with source " + form.DMSOFileBox.Text(); break;
      default: break;
    }
    lines.push_back(line);
  }
  if (on.Blank) lines.push_back(form.BlankClosestChecked() ? "Blank: Closest" : "Blank: Average");
  if (on.Scale) lines.push_back("Multiply: " + form.ScaleBox.Text());
  if (on.DivideByMW) lines.push_back("Divide: MW");
  const TKelvarisGrid& ligands = form.LigandGrid;
  // On S51 the rows 1 to 3 stand for Spot 1, Spot 2 and Spot R. A row is printed only when the
  // grid has it and its name differs from that default.
  if (e.InstrumentKind == Instrument::S51) {
    const char* spots[] = {"Spot 1", "Spot 2", "Spot R"};
    for (int r = 1; r <= 3; ++r) {
      const std::string name = form.FlowCellNameOf(r);
      if (ligands.InGrid(0, r) && name != spots[r - 1]) lines.push_back(std::string(spots[r - 1]) + ": " + name);
    }
  } else {
    // Row 0 is skipped; every later ligand row is printed.
    for (int r = 1; r < ligands.RowCount(); ++r)
      lines.push_back("Ligand " + std::to_string(r) + ": " + form.FlowCellNameOf(r));
  }
  if (on.Bound) lines.push_back("Bound from " + form.StartBoundBox.Text() + " to " + form.StopBoundBox.Text());
  std::string drug, protein, times;
  // Entry 0 is skipped; cell numbers start at 1.
  for (std::size_t f = 1; f < e.Ligands.size(); ++f) {
    const TLigand& l = e.Ligands[f];
    // Each part is prefixed by its cell, e.g. " (1) 10 (2) 5" when cells 1 and 2 compute bound.
    const std::string cell = " (" + std::to_string(f) + ") ";
    if (l.CalcBound) {
      drug += cell + l.DrugConcentration;
      protein += cell + l.ProteinConcentration;
    }
    if (l.Model != 0)
      times += cell + FormatFixedDigits(l.InjectionBegin, 4, 2) + " to " + FormatFixedDigits(l.InjectionEnd, 4, 2);
  }
  // The drug and protein lines come as a pair, built from the same cells.
  if (!drug.empty()) {
    lines.push_back("Drug conc:" + WithMicroSign(drug));
    lines.push_back("Protein conc:" + WithMicroSign(protein));
  }
  if (!times.empty()) lines.push_back("Kinetics time:" + times);
  return lines;
}

std::vector<std::string> KineticCheckLines(const TMainForm& form, int flowCell) {
  const TExperiment& e = form.Experiment;
  // An estimate is no fit: its checks would only say that it was never fitted.
  if (!e.StageExists(stKinetics) || !KineticFitRan(form, flowCell)) return {};
  // A finding of the curves fitted together comes once per curve: each text
  // is given once per analyte with the curves it concerns.
  struct Found {
    int analyte;
    std::string text;
    std::vector<int> curves;
  };
  std::vector<Found> found;
  const TCurveSet& set = e.Stage(stKinetics);
  const FitIntervals* held = form.HeldKineticIntervals().Of(flowCell);
  // The curves are walked in stage order; SourceCurve maps each stage index to its raw curve.
  for (int c = 0; c < set.CurveCount; ++c) {
    const int raw = set.SourceCurve[static_cast<std::size_t>(c)];
    // A stage curve whose raw index lies outside either list is skipped.
    if (raw < 0 || static_cast<std::size_t>(raw) >= e.Kinetics.size() ||
        static_cast<std::size_t>(raw) >= e.CurveInfo.size())
      continue;
    const TCurveInfo& info = e.CurveInfo[static_cast<std::size_t>(raw)];
    if (info.FlowCell != flowCell || e.Kinetics[static_cast<std::size_t>(raw)].model == 0) continue;
    for (std::string& text : FindingTexts(KineticCurveChecks(e, c, form.KineticFitControl.rateUpperLimit, held))) {
      // This is a linear search for the same analyte and text. Raw curves 2 and 3 of analyte 1
      // with one shared text become a single entry with curves {3, 4}.
      auto same = std::find_if(found.begin(), found.end(),
                               [&](const Found& f) { return f.analyte == info.Analyte && f.text == text; });
      if (same == found.end()) same = found.insert(found.end(), Found{info.Analyte, std::move(text), {}});
      // Curves are numbered from 1 in the warning.
      same->curves.push_back(raw + 1);
    }
  }
  std::vector<std::string> lines;
  for (const Found& f : found) {
    // For example, one curve gives ", curve 3" and two give ", curves 3, 4".
    std::string curves = f.curves.size() == 1 ? ", curve " : ", curves ";
    for (std::size_t i = 0; i < f.curves.size(); ++i) curves += (i > 0 ? ", " : "") + std::to_string(f.curves[i]);
    lines.push_back(WarningLine(WithoutLeadingBlanks(form.AnalyteName(f.analyte)) + curves, f.text));
  }
  return lines;
}

std::vector<std::string> AffinityCheckLines(const TMainForm& form, int flowCell) {
  std::vector<std::string> lines;
  const FitIntervals* held = form.HeldAffinityIntervals().Of(flowCell);
  const int analytes = form.CompoundGrid.RowCount() - 1;
  // Analytes run from 1 to RowCount - 1, and only those with an affinity result are checked. Lines
  // come in analyte order, then in check order.
  for (int k = 1; k <= analytes; ++k)
    if (FindAffinityResult(form.Experiment, k, flowCell) >= 0)
      for (const std::string& text : FindingTexts(AffinityEntryChecks(form.Experiment, k, flowCell, held)))
        lines.push_back(WarningLine(WithoutLeadingBlanks(form.AnalyteName(k)), text));
  return lines;
}

}  // namespace kelvaris
