#include "processing/solvent_standards.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "methodfile/method_text.h"
#include "model/experiment.h"
#include "model/numbers.h"

namespace kelvaris {

namespace {

bool IsBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f'; }
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }
bool StartsWith(std::string_view line, std::string_view key) { return line.substr(0, key.size()) == key; }

// A whole number at the start of the text; 0 without one.
int LeadingNumber(std::string_view text) {
  int n = 0;
  MethodScanner s(text);
  return s.ReadInt(n) ? n : 0;
}

// The counts of the "Standards:" line: every run of digits is one, up to
// one per entry. A count that the rest of the file could not hold (each
// value takes at least two characters) is refused.
bool ReadCounts(std::string_view value, std::size_t entries, std::size_t room, std::vector<std::size_t>& counts) {
  counts.assign(entries, 0);
  std::size_t i = 0, entry = 0;
  while (entry < entries && i < value.size()) {
    if (!IsDigit(value[i])) {
      ++i;
      continue;
    }
    std::size_t n = 0;
    for (; i < value.size() && IsDigit(value[i]); ++i) {
      n = n * 10 + static_cast<std::size_t>(value[i] - '0');
      if (n > room) return false;
    }
    counts[entry++] = n;
  }
  return true;
}

// One standard of the block: a token up to a blank or a rejection mark
// "*", which follows the value directly. False at the end of the text or
// for a token that is not a number.
bool ReadStandard(std::string_view text, std::size_t& pos, double& value, bool& rejected) {
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  const std::size_t start = pos;
  while (pos < text.size() && !IsBlank(text[pos]) && text[pos] != '*') ++pos;
  if (pos == start) return false;
  rejected = pos < text.size() && text[pos] == '*';
  if (rejected) ++pos;
  value = ParseNumber(text.substr(start, pos - start - (rejected ? 1 : 0)), std::nan(""));
  return std::isfinite(value);
}

StandardsFile Refuse(StandardsFile& file, const char* text) {
  file.Ok = false;
  file.Message = {text, kStandardsErrorCaption, MessageKind::Plain};
  return std::move(file);
}

}  // namespace

StandardsFile CouldNotOpenStandards() {
  StandardsFile file;
  return Refuse(file, kCouldNotOpenStandardsText);
}

StandardsFile LoadStandards(TExperiment& e, std::string_view bytes, int referenceCell) {
  StandardsFile file;
  // A standards file is a method file: its text part, lines without CR.
  const std::string text = MethodTextPart(bytes);
  MethodScanner lines(text);
  const std::size_t entries = e.Ligands.size();
  std::vector<std::vector<TSolventStandard>> lists(entries);
  int version = 0;
  bool first = true, standardsRead = false;
  std::string_view line;
  while (!standardsRead && lines.ReadLine(line)) {
    if (first) version = MethodFileVersion(line);
    first = false;
    if (line.find(':') == std::string_view::npos) continue;
    const std::string_view value = MethodValue(line);
    if (StartsWith(line, "Refe")) {
      file.ReferenceCell = LeadingNumber(value);
    } else if (StartsWith(line, "DMSOSource")) {
      file.HasSource = true;
      file.SourceText = value;
    } else if (StartsWith(line, "DMSO")) {
      const std::vector<std::string_view> fields = WindowFields(value, version);
      if (fields.size() >= 2) {
        file.HasWindow = true;
        file.StartText = fields[0];
        file.StopText = fields[1];
      }
      if (fields.size() >= 3) file.Degree = !fields[2].empty() && fields[2][0] == 'l' ? 1 : 2;
    } else if (StartsWith(line, "Stan")) {
      std::size_t pos = lines.Position();
      std::vector<std::size_t> counts;
      if (!ReadCounts(value, entries, (text.size() - pos) / 2 + 1, counts)) return Refuse(file, kNoStandardsText);
      for (std::size_t i = 0; i < entries; ++i) {
        lists[i].reserve(counts[i]);
        for (std::size_t k = 0; k < counts[i]; ++k) {
          double response = 0;
          bool rejected = false;
          // A block that ends early or holds something else is no block.
          if (!ReadStandard(text, pos, response, rejected)) return Refuse(file, kNoStandardsText);
          lists[i].push_back({response, response, -1, rejected});
        }
      }
      standardsRead = true;
    }
  }
  if (!standardsRead) return Refuse(file, kNoStandardsText);
  if (file.ReferenceCell == 0 || file.ReferenceCell != referenceCell) return Refuse(file, kWrongReferenceText);

  for (std::size_t i = 0; i < entries; ++i) {
    e.Ligands[i].Standards = std::move(lists[i]);
    e.Ligands[i].Coefficients.clear();
  }
  PairFileStandards(e);
  if (file.Degree != 0) e.SolventDegree = file.Degree;
  file.Ok = true;
  return file;
}

}  // namespace kelvaris
