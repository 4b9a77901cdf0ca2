/*
 * Parses the run's INI files. ForEachIniEntry walks the lines once, tracks the current section and
 * hands each key=value pair to a callback. ReadGatorSteps, ReadGatorPlate and ReadGatorTemperature
 * each filter those pairs for their own section and keys. GatorCycles then turns the numbered
 * steps into the association cycles the run reader cuts curves from.
 */
#include "import/gator_run_files.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <functional>

#include "import/scan_number.h"
#include "import/text_input.h"
#include "model/sample_layout.h"

namespace kelvaris {

namespace {

using IniEntry = std::function<void(std::string_view section, std::string_view key, std::string_view value)>;

// Every key=value line with the section it stands in.
void ForEachIniEntry(std::string_view text, const IniEntry& entry) {
  TextCursor in(SkipByteOrderMark(TextPart(text)));
  std::string_view section;
  while (!in.AtEnd()) {
    const std::string_view line = in.ReadLine();
    // A line that starts with '[' and holds ']' sets the section. One without ']' is skipped and
    // keeps the previous section, and lines before any section report an empty one.
    if (line.size() >= 2 && line.front() == '[') {
      const std::size_t close = line.find(']');
      if (close != std::string_view::npos) section = line.substr(1, close - 1);
      continue;
    }
    // Only the first '=' splits the line, and neither side is trimmed, so "Step1 =..." fails
    // NumberAfter for its trailing blank.
    const std::size_t eq = line.find('=');
    if (eq != std::string_view::npos) entry(section, line.substr(0, eq), line.substr(eq + 1));
  }
}

// The whole number after `prefix` in `text`, which must hold nothing else.
bool NumberAfter(std::string_view text, std::string_view prefix, int& n) {
  // At least one character must follow the prefix, and from_chars must consume all of it:
  // "Experiment3" gives 3, while "Experiment" and "Experiment3a" fail.
  if (text.substr(0, prefix.size()) != prefix || text.size() == prefix.size()) return false;
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data() + prefix.size(), end, n);
  return ec == std::errc() && p == end;
}

std::vector<std::string_view> SplitCommas(std::string_view text) {
  std::vector<std::string_view> fields;
  for (std::size_t from = 0;;) {
    const std::size_t comma = text.find(',', from);
    // Always returns at least one field; "a,,b" gives three fields, and a trailing comma gives an
    // empty last one.
    fields.push_back(text.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
    if (comma == std::string_view::npos) return fields;
    from = comma + 1;
  }
}

double NumberOr(std::string_view text, double otherwise) {
  double value = otherwise;
  return ScanDouble(text, value) ? value : otherwise;
}

bool ReadStep(std::string_view value, GatorStep& step) {
  const std::vector<std::string_view> f = SplitCommas(value);
  double column = -1, kind = -1;
  if (f.size() != 4 || !ScanDouble(f[0], column) || !ScanDouble(f[1], step.begin) || !ScanDouble(f[2], step.end) ||
      !ScanDouble(f[3], kind))
    return false;
  // Column and kind must lie in 0 to 1000 and are truncated to int. The negated comparison also
  // refuses a NaN begin or end.
  if (column < 0 || column > 1000 || kind < 0 || kind > 1000 || !(step.end >= step.begin)) return false;
  step.plateColumn = static_cast<int>(column);
  step.kind = static_cast<int>(kind);
  return true;
}

std::string Lower(std::string_view text) {
  std::string s(text);
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// "UgMl" as the sample table writes a mass per volume ("ug/ml").
std::string MassUnitOf(std::string_view unit) {
  const std::string s = Lower(unit);
  const std::size_t g = s.find('g');
  // A unit that already has a slash, or has no g, passes on lower-cased. Otherwise a slash goes
  // after the first g.
  if (s.find('/') != std::string::npos || g == std::string::npos) return MassUnitText(s);
  return MassUnitText(s.substr(0, g + 1) + "/" + s.substr(g + 1));
}

std::string MolarLetterOf(std::string_view unit) {
  const std::string s = Lower(unit);
  if (s == "m") return "M";
  // A two-letter unit ending in m keeps its first letter when that letter is m, u, n or p. Any
  // other unit gives an empty letter, which sends samples to the mass concentration.
  if (s.size() == 2 && s[1] == 'm' && std::string_view("munp").find(s[0]) != std::string_view::npos)
    return std::string(1, s[0]);
  return {};
}

}  // namespace

GatorAssaySteps ReadGatorSteps(std::string_view ini) {
  // The nested maps order steps by assay and step number whatever the file's order; a repeated
  // step number keeps the last one read.
  std::map<int, std::map<int, GatorStep>> numbered;
  ForEachIniEntry(ini, [&](std::string_view section, std::string_view key, std::string_view value) {
    int assay = 0, n = 0;
    GatorStep step;
    if (NumberAfter(section, "Experiment", assay) && NumberAfter(key, "Step", n) && ReadStep(value, step))
      numbered[assay][n] = step;
  });
  GatorAssaySteps steps;
  for (const auto& [assay, list] : numbered)
    for (const auto& entry : list) steps[assay].push_back(entry.second);
  return steps;
}

std::vector<GatorCycle> GatorCycles(const GatorAssaySteps& steps) {
  std::vector<GatorCycle> cycles;
  for (const auto& [assay, list] : steps) {
    int ligand = -1;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const GatorStep& s = list[i];
      // The ligand column is that of the latest loading step before the association in the same
      // assay. It is reset to -1 for each assay.
      if (s.kind == kGatorLoading) ligand = s.plateColumn;
      if (s.kind != kGatorAssociation) continue;
      GatorCycle c{assay, s.plateColumn, ligand, s.begin, s.begin, s.end, s.end};
      // The start moves back only to a baseline directly before that ends exactly where the
      // association begins.
      if (i > 0 && list[i - 1].kind == kGatorBaseline && list[i - 1].end == s.begin) c.start = list[i - 1].begin;
      // The max keeps the cycle's end from falling before the association's own end.
      if (i + 1 < list.size() && list[i + 1].kind == kGatorDissociation) c.end = std::max(s.end, list[i + 1].end);
      cycles.push_back(c);
    }
  }
  return cycles;
}

GatorPlate ReadGatorPlate(std::string_view ini) {
  GatorPlate plate;
  ForEachIniEntry(ini, [&](std::string_view section, std::string_view key, std::string_view value) {
    if (section != "SampleKinetics") return;
    int n = 0;
    if (NumberAfter(key, "Well", n)) {
      const std::vector<std::string_view> f = SplitCommas(value);
      // A well needs six fields; its type and information are ignored. A number that does not scan
      // becomes -1, which is the same as not given.
      if (f.size() < 6) return;
      plate.wells[n] = {NumberOr(f[1], -1), NumberOr(f[2], -1), NumberOr(f[3], -1), std::string(f[5])};
    } else if (key == "ConcentrationUnit") {
      plate.massUnit = MassUnitOf(value);
    } else if (key == "MolarConcentrationUnit") {
      plate.molarLetter = MolarLetterOf(value);
    }
  });
  return plate;
}

std::optional<double> ReadGatorTemperature(std::string_view ini) {
  std::optional<double> temperature;
  ForEachIniEntry(ini, [&](std::string_view section, std::string_view key, std::string_view value) {
    // Only the first PreExperiment entry of [BasicInformation] that yields a temperature is kept.
    if (section != "BasicInformation" || key != "PreExperiment" || temperature) return;
    constexpr std::string_view kKey = "\"AssayShakerATemperature\":";
    const std::size_t at = value.find(kKey);
    double t = 0;
    // Readings outside -100 to 200 are passed over.
    if (at != std::string_view::npos && ScanDouble(value.substr(at + kKey.size()), t) && t > -100 && t < 200)
      temperature = t;
  });
  return temperature;
}

}  // namespace kelvaris
