/*
 * Builds the one key table that reading and writing both walk in order, and converts setting lines
 * to and from MethodSettings. Each entry holds the key's spelling, how many of its leading
 * characters the reader compares, and the value kind; for the plain kinds (Text, Int, Fixed,
 * Window, Switch) it also holds a pointer to the MethodSettings member, so one reader and one
 * writer serve all those keys. Own keys are handled by ReadOwn and WriteOwn, while Section keys do
 * nothing here. The table is built on the first call to MethodKeys and kept for the rest of the
 * run. FindMethodKey chooses the longest matching key, and MethodTextWriter::Text escapes texts or
 * notes that one would need escaping.
 */
#include "methodfile/method_settings.h"

#include <charconv>
#include <cmath>
#include <vector>
#include <limits>

#include "import/pair_labels.h"
#include "methodfile/method_text.h"
#include "model/numbers.h"

namespace kelvaris {

namespace {

using K = MethodKey;
using V = MethodValueType;
using S = MethodSettings;

// Each helper sets the member pointer of its own kind only, leaving the other pointers null; Fixed
// entries put a line end before and after.
MethodKeyEntry Own(K id, const char* key, std::size_t match) { return {id, key, match, V::Own, 0, "", ""}; }
MethodKeyEntry Section(K id, const char* key, std::size_t match) { return {id, key, match, V::Section, 0, "", ""}; }
MethodKeyEntry Text(K id, const char* key, std::size_t match, const char* before, const char* after,
                    std::optional<std::string> S::*field) {
  MethodKeyEntry e{id, key, match, V::Text, 0, before, after};
  e.text = field;
  return e;
}
MethodKeyEntry Int(K id, const char* key, std::size_t match, const char* after, std::optional<int> S::*field) {
  MethodKeyEntry e{id, key, match, V::Int, 0, "", after};
  e.integer = field;
  return e;
}
MethodKeyEntry Fixed(K id, const char* key, std::size_t match, int decimals, std::optional<double> S::*field) {
  MethodKeyEntry e{id, key, match, V::Fixed, decimals, "\n", "\n"};
  e.number = field;
  return e;
}
MethodKeyEntry Window(K id, const char* key, std::size_t match, const char* after, std::optional<MethodWindow> S::*field) {
  MethodKeyEntry e{id, key, match, V::Window, 0, "", after};
  e.window = field;
  return e;
}
MethodKeyEntry Switch(K id, const char* key, std::size_t match, std::optional<bool> S::*field) {
  MethodKeyEntry e{id, key, match, V::Switch, 0, "", "\n\n"};
  e.flag = field;
  return e;
}

// Most keys are told by their first four characters, as the oldest files
// were read; the writer spells them out.
std::vector<MethodKeyEntry> BuildTable() {
  // Keys compared over four characters also accept a line that only begins like them, so "Temp:
  // 25" is read as Temperature.
  std::vector<MethodKeyEntry> t = {
      Own(K::TextEscapes, kTextEscapesKey, 11),
      Own(K::Source, "Source", 4),
      Own(K::DataFile, "Data file", 4),
      {K::Instrument, "Instrument", 4, V::Own, 0, "\n", "\n"},
      Int(K::NumLigand, "NumLigand", 9, "\n", &S::ligandCount),
      Text(K::InjectionEnd, "Inj end", 4, "\n", "\n", &S::injectionEnd),
      Text(K::StockConc, "Stock conc", 4, "", "\n", &S::stockConcentration),
      Text(K::Dilution, "Dilution", 4, "", "\n\n", &S::dilution),
      Int(K::RowCount, "RowCount", 8, "\n\n", &S::rowCount),
      Fixed(K::Temperature, "Temperature", 4, 2, &S::temperature),
      Fixed(K::FlowRate, "FlowRate", 4, 2, &S::flowRate),
      Own(K::Delays, "Delays", 6),
      Section(K::Rows, "Rows", 4),
      Section(K::Cols, "Cols", 4),
      Section(K::Grid, "Grid", 4),
      Window(K::Zero, "Zero", 4, "\n\n", &S::zero),
      Window(K::Crop, "Crop", 4, "\n\n", &S::crop),
      Text(K::Average, "Average", 7, "", "\n\n", &S::cropAverage),
      Window(K::Align, "Align", 4, "\n", &S::align),
      Section(K::TimeZero, "Time zero", 4),
      Int(K::Reference, "Reference", 4, "\n\n", &S::referenceFlowCell),
      Own(K::Solvent, "DMSO", 4),
      Text(K::SolventFile, "DMSOSource", 10, "", "\n", &S::solventFile),
      Section(K::Standards, "Standards", 4),
      Section(K::Rejected, "Rejected", 4),
      Own(K::Blank, "Blank", 4),
      Section(K::Exclude, "Exclude", 4),
      Own(K::Spike, "Spike", 4),
      Switch(K::ShowAll, "ShowAll", 7, &S::allPoints),
      Int(K::SelAnalyte, "SelAnalyte", 10, "\n\n", &S::selectedAnalyte),
      Int(K::SelFc, "SelFc", 5, "\n\n", &S::selectedFlowCell),
      Section(K::Ligand, "Ligand", 4),
      Section(K::LigandWeight, "LigMW", 5),
      Section(K::FcColor, "FcColor", 4),
      Section(K::Analytes, "Analytes", 4),
      Section(K::Compounds, "Compounds", 4),
      Text(K::Scale, "Scale", 4, "", "\n\n", &S::scale),
      Text(K::Multiply, "Multiply", 4, "", "\n\n", &S::multiply),
      Own(K::Divide, "Divide", 4),
      Own(K::ResultGraphs, "ResultGraphs", 12),
      Section(K::ResultProps, "ResultProps", 11),
      Section(K::PointLabels, "PointLabels", 11),
      Window(K::Bound, "Bound", 4, "\n", &S::bound),
      Section(K::Affinity, "Fit", 3),
      Section(K::Percent, "Percent calc", 4),
      Section(K::Kinetics, "Kinetics", 4),
      Section(K::KineticStatus, kKineticStatusKey, 9),
      Own(K::FitControl1, "FitControl1", 11),
      Own(K::FitControl2, "FitControl2", 11),
      Own(K::FitOptions, "FitOptions", 10),
  };
  // Each kinetic parameter name becomes its own entry, compared over the whole name, and all of
  // them share the KineticParameter id.
  for (const char* name : kKineticParameterNames)
    t.push_back(Section(K::KineticParameter, name, std::string_view(name).size()));
  t.push_back(Section(K::KinParam, "KinParam", 8));
  // After every fit's own lines: the intervals go with fits already restored.
  t.push_back(Section(K::Intervals, "Intervals", 9));
  t.push_back(Section(K::Hide, "Hide", 4));
  return t;
}

// Because substr stops at the end of the line, a line shorter than the key never matches.
bool Starts(std::string_view line, std::string_view key) { return line.substr(0, key.size()) == key; }
bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::string FileText(const MethodSettings& s, std::string_view value) {
  // Text is unescaped only once the escapes line has been read, which is why that key comes first
  // in the table.
  return s.textEscapes ? UnescapeLineText(value) : std::string(value);
}

// The instruments as the "Instrument:" line names them.
constexpr std::pair<Instrument, const char*> kInstrumentNames[] = {
    {Instrument::S51, "S51"}, {Instrument::T100, "T100"}, {Instrument::T200, "T200"}, {Instrument::Genoptics, "GENOPTICS"}};

Instrument InstrumentNamed(std::string_view value) {
  // The instrument is matched by prefix, so "T200 x" is read as T200; an unknown name is read as
  // Other, which has no name here, so no Instrument line is written for it.
  for (const auto& [kind, name] : kInstrumentNames)
    if (Starts(value, name)) return kind;
  return Instrument::Other;
}

// The letter at index i goes with resultGraphs[i].
constexpr char kResultGraphLetters[] = "LATCDMR";

// "Delays: 3 0 4 0.096": pairs of a flow cell and its delay in seconds, as
// a data file may state them (a few seconds at most); a line with anything
// else is passed over.
bool ReadDelays(std::string_view value, MethodSettings& s) {
  std::vector<std::string_view> words;
  for (std::size_t i = 0; i < value.size();) {
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < value.size() && value[i] != ' ' && value[i] != '\t') ++i;
    if (i > start) words.push_back(value.substr(start, i - start));
  }
  // An empty line or an odd number of words is rejected; "3 0 4 0.096" reads cell 3 as 0 s and
  // cell 4 as 0.096 s.
  if (words.empty() || words.size() % 2 != 0) return false;
  std::map<int, double> delays;
  for (std::size_t k = 0; k < words.size(); k += 2) {
    int cell = 0;
    double seconds = 0;
    const std::string_view c = words[k], d = words[k + 1];
    // Each word must be consumed in full, so "3x" or "0.1s" rejects the whole line.
    if (std::from_chars(c.data(), c.data() + c.size(), cell).ptr != c.data() + c.size() ||
        std::from_chars(d.data(), d.data() + d.size(), seconds).ptr != d.data() + d.size())
      return false;
    // Cells must lie between 1 and kMaxLabelledFlowCell, and delays must be finite and at most 10
    // s in size; any bad pair leaves the earlier delays unchanged.
    if (cell < 1 || cell > kMaxLabelledFlowCell || !std::isfinite(seconds) || std::fabs(seconds) > 10) return false;
    // A repeated cell keeps its last delay, and the map writes the cells back in ascending order.
    delays[cell] = seconds;
  }
  s.flowCellDelays = std::move(delays);
  return true;
}

bool ReadOwn(MethodKey id, std::string_view line, std::string_view value, int version, MethodSettings& s) {
  switch (id) {
    // The presence of the line is enough; its value is not looked at.
    case K::TextEscapes: s.textEscapes = true; return true;
    case K::Source:
    case K::DataFile:
      s.dataFile = FileText(s, value);
      // Whichever of Source and Data file comes later decides both the file text and whether the
      // curves are embedded.
      s.dataEmbedded = id == K::Source;
      return true;
    case K::Instrument: s.instrumentKind = InstrumentNamed(value); return true;
    case K::Delays: return ReadDelays(value, s);
    case K::Solvent: {
      const std::vector<std::string_view> fields = WindowFields(value, version);
      MethodWindow w;
      w.read = fields.size() >= 2;
      // With two fields the assignment also restores read to true; with fewer the window stays
      // set, but empty and marked as not read.
      if (w.read) w = {FileText(s, fields[0]), FileText(s, fields[1])};
      s.solvent = w;
      // The degree is 1 only when a third field begins with "l", as "linear" does; otherwise it is
      // 2.
      s.solventDegree = fields.size() >= 3 && !fields[2].empty() && fields[2][0] == 'l' ? 1 : 2;
      return true;
    }
    case K::Blank:
      // The written "Average compound" does not begin with "C", so it reaches the Contains test
      // and is read as Compound.
      s.blankMode = !value.empty() && value[0] == 'C'  ? BlankMode::Closest
                    : Contains(value, "compound")      ? BlankMode::Compound
                                                       : BlankMode::Average;
      return true;
    case K::Spike:
      // A Spike value that is not positive is rejected, and the writer writes 1111.
      if (ParseNumber(value, 0) <= 0) return false;
      s.despike = true;
      return true;
    case K::Divide:
      // Divide is accepted only when the value contains "M", as the written "MW" does.
      if (!Contains(value, "M")) return false;
      s.divideByWeight = true;
      return true;
    case K::ResultGraphs: {
      std::array<bool, 7> on{};
      // Each letter is searched for anywhere in the value, case-sensitively, so "LTR" turns on
      // indexes 0, 2 and 6.
      for (int i = 0; i < 7; ++i) on[i] = Contains(value, std::string_view(&kResultGraphLetters[i], 1));
      s.resultGraphs = on;
      return true;
    }
    // The whole line, key included, is kept so that the writer can put it back unchanged.
    case K::FitControl1: s.fitControl1 = std::string(line); return true;
    case K::FitControl2: s.fitControl2 = std::string(line); return true;
    case K::FitOptions: {
      MethodScanner scan(value);
      std::vector<int> options;
      // At most three integers are read, stopping at the first unreadable one; an empty list still
      // counts as set.
      for (int n = 0; options.size() < 3 && scan.ReadInt(n);) options.push_back(n);
      s.fitOptions = options;
      return true;
    }
    default: return false;
  }
}

void WriteOwn(MethodTextWriter& w, MethodKey id, const MethodSettings& s) {
  switch (id) {
    case K::Delays:
      // An absent or empty delay map writes nothing.
      if (!s.flowCellDelays || s.flowCellDelays->empty()) break;
      w.Line("Delays:");
      for (const auto& [cell, seconds] : *s.flowCellDelays)
        w.Line(" " + std::to_string(cell) + " " + ExactNumber(seconds));
      w.Line("\n\n");
      break;
    case K::TextEscapes:
      if (s.textEscapes) w.Line(std::string(kTextEscapesKey) + ": 1\n");
      break;
    case K::Source:
    case K::DataFile:
      // Only the entry that matches dataEmbedded writes, so exactly one of the Source and Data
      // file lines appears.
      if (s.dataFile && s.dataEmbedded == (id == K::Source))
        w.Line((s.dataEmbedded ? "Source: " : "Data file: ") + w.Text(*s.dataFile) + "\n");
      break;
    case K::Instrument:
      for (const auto& [kind, name] : kInstrumentNames)
        if (s.instrumentKind == kind) w.Line(std::string("\nInstrument: ") + name + "\n");
      break;
    case K::Solvent:
      if (s.solvent)
        w.Line("DMSO: " + w.Text(s.solvent->start) + "\t" + w.Text(s.solvent->stop) +
               (s.solventDegree == 1 ? "\tlinear\n" : "\tpoly2\n"));
      break;
    case K::Blank:
      // The compound mode keeps a first word that readers knowing only the
      // other two modes take for the average mode.
      if (s.blankMode)
        w.Line(*s.blankMode == BlankMode::Closest    ? "Blank: Closest\n"
               : *s.blankMode == BlankMode::Compound ? "Blank: Average compound\n"
                                                     : "Blank: Average\n");
      break;
    case K::Spike:
      if (s.despike.value_or(false)) w.Line("Spike: 1111\n\n");
      break;
    case K::Divide:
      if (s.divideByWeight.value_or(false)) w.Line("Divide: MW\n\n");
      break;
    case K::ResultGraphs:
      if (!s.resultGraphs) break;
      w.Line("ResultGraphs: ");
      for (int i = 0; i < 7; ++i)
        if ((*s.resultGraphs)[i]) w.Out() += kResultGraphLetters[i];
      w.Line("\n\n");
      break;
    case K::FitControl1:
    case K::FitControl2: {
      const std::optional<std::string>& line = id == K::FitControl1 ? s.fitControl1 : s.fitControl2;
      if (line) w.Line(*line + "\n\n");
      break;
    }
    case K::FitOptions:
      if (!s.fitOptions) break;
      w.Line("FitOptions:");
      for (int n : *s.fitOptions) w.Line(" " + std::to_string(n));
      w.Line("\n\n");
      break;
    default: break;
  }
}

}  // namespace

const std::vector<MethodKeyEntry>& MethodKeys() {
  // The table is built once, at the first call, as a static local.
  static const std::vector<MethodKeyEntry> table = BuildTable();
  return table;
}

const MethodKeyEntry& MethodKeyOf(MethodKey id) {
  for (const MethodKeyEntry& e : MethodKeys())
    if (e.id == id) return e;
  // An id not found in the table falls back to the first entry.
  return MethodKeys().front();
}

const MethodKeyEntry* FindMethodKey(std::string_view line) {
  const MethodKeyEntry* found = nullptr;
  for (const MethodKeyEntry& e : MethodKeys())
    if (Starts(line, std::string_view(e.key).substr(0, e.match)) && (!found || e.match > found->match)) found = &e;
  return found;
}

bool ReadMethodSetting(const MethodKeyEntry& entry, std::string_view line, std::string_view value, int version,
                       MethodSettings& s) {
  switch (entry.type) {
    // A Text value always reads successfully.
    case V::Text: s.*entry.text = FileText(s, value); return true;
    case V::Int: {
      MethodScanner scan(value);
      int n = 0;
      if (!scan.ReadInt(n)) return false;
      s.*entry.integer = n;
      return true;
    }
    case V::Fixed: {
      // NaN is the fallback, so an unreadable number returns false and leaves the member
      // unchanged.
      const double v = ParseNumber(value, std::numeric_limits<double>::quiet_NaN());
      if (std::isnan(v)) return false;
      s.*entry.number = v;
      return true;
    }
    case V::Window: {
      const std::vector<std::string_view> fields = WindowFields(value, version);
      MethodWindow w;
      w.read = fields.size() >= 2;
      if (w.read) w = {FileText(s, fields[0]), FileText(s, fields[1])};
      s.*entry.window = w;
      return true;
    }
    // An unreadable value parses as 0 and so reads as off, yet the line still counts as read.
    case V::Switch: s.*entry.flag = ParseNumber(value, 0) > 0; return true;
    case V::Own: return ReadOwn(entry.id, line, value, version, s);
    case V::Section: return false;
  }
  return false;
}

std::string MethodTextWriter::Text(const std::string& text) {
  if (escapes_) return EscapeLineText(text);
  // Once a control character has been seen, the flag stays set.
  needsEscapes_ = needsEscapes_ || HasControlCharacter(text);
  return text;
}

void WriteMethodSetting(MethodTextWriter& w, const MethodKeyEntry& entry, const MethodSettings& s) {
  const std::string head = std::string(entry.before) + entry.key + ": ";
  switch (entry.type) {
    case V::Text:
      if (s.*entry.text) w.Line(head + w.Text(*(s.*entry.text)) + entry.after);
      break;
    case V::Int:
      if (s.*entry.integer) w.Line(head + std::to_string(*(s.*entry.integer)) + entry.after);
      break;
    case V::Fixed:
      // The same decimals count is given as both bounds, two for Temperature and FlowRate.
      if (s.*entry.number) w.Line(head + FormatFixedPattern(*(s.*entry.number), entry.decimals, entry.decimals) + entry.after);
      break;
    case V::Window:
      if (s.*entry.window)
        w.Line(head + w.Text((s.*entry.window)->start) + "\t" + w.Text((s.*entry.window)->stop) + entry.after);
      break;
    case V::Switch:
      // The written "1" or "0" reads back the same, since only values above 0 count as on.
      if (s.*entry.flag) w.Line(head + (*(s.*entry.flag) ? "1" : "0") + entry.after);
      break;
    case V::Own: WriteOwn(w, entry.id, s); break;
    case V::Section: break;
  }
}

}  // namespace kelvaris
