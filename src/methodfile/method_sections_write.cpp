// Writing the text part of a method: the settings from the key table and
// each section's lines, in the order the reader expects them.
#include <cstdio>
#include <set>

#include "methodfile/method_sections.h"
#include "model/numbers.h"

namespace kelvaris {

namespace {

// Passes the same count as both bounds of FormatFixedPattern, so every value written through it
// gets exactly `decimals` decimals.
std::string Fixed(double v, int decimals) { return FormatFixedPattern(v, decimals, decimals); }

// Gives a TAB after every item of a row but the last, which gets the line end; for a count of 3
// the separators are "\t", "\t", "\n".
const char* Separator(std::size_t k, std::size_t count) { return k + 1 < count ? "\t" : "\n"; }

void WriteSampleGrid(MethodTextWriter& w, const MethodSampleGrid& grid) {
  // A grid is written only when both its row and column counts are known; otherwise not even the
  // closing blank line is written.
  if (!grid.rows || !grid.cols) return;
  w.Line("Rows: " + std::to_string(*grid.rows) + "\n");
  w.Line("Cols: " + std::to_string(*grid.cols) + "\n");
  w.Line("Grid:\n");
  for (const std::vector<MethodGridCell>& row : grid.cells)
    for (std::size_t col = 0; col < row.size(); ++col) {
      // Escapes the cell text when the writer escapes; otherwise it notes whether the text would
      // need escaping, which MethodTextPartOf checks after the pass.
      const std::string text = w.Text(row[col].text);
      // A hidden cell is written as " -" when its text holds "---" and as "(text)" otherwise; a
      // shown cell gets a leading blank.
      if (row[col].hidden) w.Line(text.find("---") != std::string::npos ? " -" : "(" + text + ")");
      else w.Line(" " + text);
      w.Line(Separator(col, row.size()));
    }
  // The blank line closes the section, so it follows the last grid row.
  w.Line("\n");
}

void WriteTimeZeros(MethodTextWriter& w, const std::vector<MethodTimeZero>& zeros) {
  for (const MethodTimeZero& z : zeros) {
    char number[16];
    // The curve number is written one-based and padded to three digits: curve 0 gives "001", and
    // curve 12 gives "013".
    std::snprintf(number, sizeof number, "%03d", z.curve + 1);
    w.Line("Time zero: " + std::string(number) + "\t" + Fixed(z.time, 3) + "\n");
  }
  // WriteSection calls this only when the align window is set, so the blank line appears even when
  // there are no time zeros.
  w.Line("\n");
}

void WriteStandards(MethodTextWriter& w, const MethodStandards& st) {
  if (!st.present) return;
  w.Line("Standards: ");
  // The first line gives the number of standards in each flow cell; two cells with 3 and 2
  // standards give "3\t2\n".
  for (std::size_t i = 0; i < st.flowCells.size(); ++i)
    w.Line(std::to_string(st.flowCells[i].size()) + Separator(i, st.flowCells.size()));
  // Each flow cell's responses then go on their own line with four decimals, and a rejected
  // standard is marked with a trailing "*".
  for (const std::vector<MethodStandard>& list : st.flowCells)
    for (std::size_t k = 0; k < list.size(); ++k)
      w.Line(Fixed(list[k].response, 4) + (list[k].rejected ? "*" : "") + Separator(k, list.size()));
  // The Rejected block is written only when its list is present and not empty.
  if (st.rejectedCurves && !st.rejectedCurves->empty()) {
    w.Line("Rejected:\n");
    const std::vector<int>& curves = *st.rejectedCurves;
    for (std::size_t k = 0; k < curves.size(); ++k) w.Line(std::to_string(curves[k]) + Separator(k, curves.size()));
  }
  w.Line("\n");
}

void WriteExclusions(MethodTextWriter& w, const std::vector<int>& curves) {
  // Each excluded curve gets its own Exclude line.
  for (int c : curves) w.Line("Exclude: " + std::to_string(c) + "\n");
  w.Line("\n");
}

void WriteLigandLines(MethodTextWriter& w, const char* key, const std::vector<MethodLigandLine>& lines) {
  for (const MethodLigandLine& l : lines) {
    // A name takes precedence over a colour, and the colour is written as a plain integer; an
    // entry with neither gets an empty text.
    const std::string text = l.text ? *l.text : l.colour ? std::to_string(*l.colour) : std::string();
    // The key already ends in ": ", so an entry of 2 named "x" becomes "Ligand: 2 x".
    w.Line(key + std::to_string(l.entry) + " " + w.Text(text) + "\n");
  }
  w.Line("\n");
}

void WriteAnalytes(MethodTextWriter& w, const MethodAnalytes& a) {
  // A count below 1 writes nothing, not even the closing blank line.
  if (a.count < 1) return;
  w.Line("Analytes: " + std::to_string(a.count) + "\n");
  // An absent row is skipped, but numbering follows the row's position (r + 1), so later rows keep
  // their numbers across a gap.
  for (std::size_t r = 0; r < a.rows.size(); ++r) {
    if (!a.rows[r]) continue;
    const MethodAnalyte& row = *a.rows[r];
    w.Line(std::to_string(r + 1) + " " + FormatFixedPattern(row.weight, 1, 3) + " " + w.Text(row.name));
    // The colour is added after a TAB only when present; the line ends either way.
    w.Line(row.colour ? "\t" + std::to_string(*row.colour) + "\n" : "\n");
  }
  for (const std::vector<MethodAnalyteCell>& row : a.injections)
    for (std::size_t col = 0; col < row.size(); ++col)
      w.Line((row[col].blocked ? std::string("-") : w.Text(row[col].text)) + Separator(col, row.size()));
  w.Line("\n");
}

void WriteResultProps(MethodTextWriter& w, const std::vector<std::string>& records) {
  // With no records, neither the count line nor any blank line is written.
  if (records.empty()) return;
  w.Line("ResultProps: " + std::to_string(records.size()) + "\n");
  // Each record is written as stored, with no line end added, so a record must carry its own line
  // end.
  for (const std::string& record : records) w.Line(record);
}

void WritePointLabels(MethodTextWriter& w, const std::vector<std::pair<int, int>>& labels) {
  if (labels.empty()) return;
  w.Line("PointLabels: " + std::to_string(labels.size()) + "\n");
  for (std::size_t k = 0; k < labels.size(); ++k) {
    // Each label is written as "first:second", twenty to a line: after the 20th, 40th and so on
    // comes a newline, and after the others a blank.
    w.Line(std::to_string(labels[k].first) + ":" + std::to_string(labels[k].second));
    w.Line((k + 1) % 20 == 0 ? "\n" : " ");
  }
  w.Line("\n\n");
}

// After the Bound line, for the reader to find the curves left out of the
// fit.
void WriteBoundTable(MethodTextWriter& w, const MethodSections& s) {
  // WriteTextPart calls this only after the Bound line and only when the bound window is set; the
  // table is written only when s.boundTable is set, but the blank line is written in either case.
  if (s.boundTable) {
    w.Line("Point\tInj\tFc\tName\tConc\tResponse\tExclude\n");
    for (const MethodBoundRow& r : s.boundRows) {
      // The concentration is written in exponent form and the response with three decimals.
      w.Line(std::to_string(r.point) + "\t" + std::to_string(r.injection) + "\t" + std::to_string(r.flowCell) + "\t" +
             w.Text(r.name) + "\t" + FormatExponentPattern(r.concentration) + "\t" + Fixed(r.response, 3));
      // An excluded point ends its row with a TAB and "X".
      w.Line(r.excluded ? "\tX\n" : "\n");
    }
  }
  w.Line("\n");
}

void WriteAffinitySite(MethodTextWriter& w, int site, const MethodAffinitySite& s) {
  const std::string n = std::to_string(site);
  // The mode letter is "L" for local or "G" for global, followed by "F" when fitted; site 1, local
  // and fitted, ends in "(LF)".
  std::string line = "KD" + n + " " + FormatExponentPattern(s.kd) + " Rmax" + n + " " + Fixed(s.rmax, 3) + " (" +
                     (s.local ? "L" : "G") + (s.fitted ? "F" : "") + ")";
  if (s.percent) line += " %Bound " + Fixed(*s.percent, 2);
  w.Line(line + "\n");
  line = "Error " + FormatExponentPattern(s.kdError) + " " + Fixed(s.rmaxError, 3);
  // The percent error gets two decimals for site 1 and three for any other site.
  if (s.percentError) line += " " + Fixed(*s.percentError, site == 1 ? 2 : 3);
  w.Line(line + "\n");
}

void WriteAffinity(MethodTextWriter& w, const std::vector<MethodAffinityFit>& fits) {
  for (const MethodAffinityFit& fit : fits) {
    // The flags are "F" for a fitted Rmax and "N" for normalized; with neither set the parentheses
    // are written empty as "()".
    w.Line("Fit" + std::to_string(fit.flowCell) + ": Rmax " + Fixed(fit.rmax, 3) + " (" + (fit.rmaxFitted ? "F" : "") +
           (fit.normalized ? "N" : "") + ")\n\n");
    for (const MethodAffinityAnalyte& a : fit.analytes) {
      w.Line(w.Text(a.name) + "\n");
      if (a.points.empty()) {
        // An analyte without points gets the Points line and blank lines, but no site lines.
        w.Line("Points \n\n\n\n");
        continue;
      }
      std::string points = "Points ";
      // Every point is followed by a TAB, and the final TAB is then replaced by the line end; the
      // empty check above guarantees that back() exists.
      for (int p : a.points) points += std::to_string(p) + "\t";
      points.back() = '\n';
      w.Line(points);
      if (a.site1) WriteAffinitySite(w, 1, *a.site1);
      if (a.site2) WriteAffinitySite(w, 2, *a.site2);
      w.Line("\n");
    }
  }
}

void WritePercents(MethodTextWriter& w, const std::vector<MethodPercent>& percents) {
  if (percents.empty()) return;
  w.Line("Percent calc:\n");
  for (const MethodPercent& p : percents)
    w.Line(std::to_string(p.flowCell) + " Drug: " + w.Text(p.drug) + " Protein: " + w.Text(p.protein) + "\n");
  w.Line("\n\n");
}

// Each flow cell's line, then the outcome of its last fit, so the loaded
// analysis says what the saved one said.
void WriteKinetics(MethodTextWriter& w, const MethodSections& s) {
  for (const MethodKineticsLine& k : s.kinetics) {
    w.Line("Kinetics: " + std::to_string(k.flowCell) + " " + std::to_string(k.model) + " " +
           std::to_string(k.switches.value_or(0)) + " " + Fixed(k.end, 3) + " " + Fixed(k.begin, 3) + "\n\n");
    // For each kinetics line, all statuses are scanned, and only those of the same flow cell with
    // non-empty text are written after it.
    for (const MethodKineticStatus& status : s.kineticStatuses)
      if (status.flowCell == k.flowCell && !status.text.empty())
        WriteKineticStatusLine(w.Out(), status.flowCell, status.text);
  }
}

void WriteKineticRecords(MethodTextWriter& w, const std::vector<MethodKineticRecord>& records) {
  for (const MethodKineticRecord& r : records) {
    // Models at or after kmHeterogeneous write kKineticSlots parameter lines, and earlier models
    // write kFirstModelsKineticSlots; each line is named from kKineticParameterNames, and the
    // KinParam line follows.
    const int slots = r.record.model >= kmHeterogeneous ? kKineticSlots : kFirstModelsKineticSlots;
    for (int s = 0; s < slots; ++s)
      WriteKineticParameterLine(w.Out(), kKineticParameterNames[s], r.curve, r.record.slot[s]);
    WriteKinParamLine(w.Out(), r.record);
  }
}

void WriteSection(MethodTextWriter& w, MethodKey id, const MethodFile& file) {
  const MethodSettings& settings = file.settings;
  const MethodSections& s = file.sections;
  // Ids with no case here, such as Rows, Cols, Rejected, KineticStatus and Hide, write nothing;
  // their lines come from the functions above or from WriteHiddenCurves.
  switch (id) {
    case MethodKey::Grid: WriteSampleGrid(w, s.grid); break;
    case MethodKey::TimeZero:
      // The TimeZero, Standards and Exclude sections depend on the align, solvent and blank
      // settings respectively.
      if (settings.align) WriteTimeZeros(w, s.timeZeros);
      break;
    case MethodKey::Standards:
      if (settings.solvent) WriteStandards(w, s.standards);
      break;
    case MethodKey::Exclude:
      if (settings.blankMode) WriteExclusions(w, s.blankExclusions);
      break;
    case MethodKey::Ligand: WriteLigandLines(w, "Ligand: ", s.ligandNames); break;
    case MethodKey::FcColor: WriteLigandLines(w, "FcColor: ", s.ligandColours); break;
    case MethodKey::Analytes: WriteAnalytes(w, s.analytes); break;
    case MethodKey::ResultProps: WriteResultProps(w, s.resultProps); break;
    case MethodKey::PointLabels: WritePointLabels(w, s.pointLabels); break;
    case MethodKey::Affinity: WriteAffinity(w, s.fits); break;
    case MethodKey::Percent: WritePercents(w, s.percents); break;
    case MethodKey::Kinetics: WriteKinetics(w, s); break;
    case MethodKey::KineticParameter: WriteKineticRecords(w, s.kineticRecords); break;
    case MethodKey::Intervals:
      for (const MethodFitIntervals& intervals : s.intervals) WriteMethodIntervals(w, intervals);
      break;
    default: break;
  }
}

void WriteTextPart(MethodTextWriter& w, const MethodFile& file) {
  w.Line(std::string(kMethodHeader) + "\n");
  w.Line(file.settings.stamp + "\n\n");
  // Several table entries share one id, as with KineticParameter, which has one entry per
  // parameter name, so the set ensures each section is written once, at its first entry.
  std::set<MethodKey> sections;
  for (const MethodKeyEntry& entry : MethodKeys()) {
    // Setting entries write their own lines in table order, and each section is written where its
    // key first appears.
    if (entry.type != MethodValueType::Section) WriteMethodSetting(w, entry, file.settings);
    else if (sections.insert(entry.id).second) WriteSection(w, entry.id, file);
    // The bound table goes directly after the Bound setting line.
    if (entry.id == MethodKey::Bound && file.settings.bound) WriteBoundTable(w, file.sections);
  }
}

}  // namespace

std::string MethodTextPartOf(MethodFile& file) {
  std::string out;
  MethodTextWriter w(out);
  w.SetEscapes(file.settings.textEscapes);
  WriteTextPart(w, file);
  if (!w.Escapes() && w.NeedsEscapes()) {
    out.clear();
    w.SetEscapes(true);
    file.settings.textEscapes = true;
    WriteTextPart(w, file);
  }
  return out;
}

void WriteHiddenCurves(std::string& out, const std::vector<int>& hidden) {
  if (hidden.empty()) return;
  out += "Hide: " + std::to_string(hidden.size()) + "\n";
  // The count line is followed by the curves separated by blanks; {3, 7} gives "Hide: 2\n3 7\n\n",
  // and an empty list writes nothing.
  for (std::size_t k = 0; k < hidden.size(); ++k) out += std::to_string(hidden[k]) + (k + 1 < hidden.size() ? " " : "");
  out += "\n\n";
}

}  // namespace kelvaris
