#include "import/pair_labels.h"

#include <algorithm>
#include <map>

#include "model/numbers.h"

namespace kelvaris {

namespace {

constexpr long long kNumberCap = 1000000000000LL;  // digits beyond it change nothing
constexpr const char* kFirstAnalyteName = "Analyte 1";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool StartsWithNoCase(std::string_view s, std::size_t at, std::string_view word) {
  if (s.size() - std::min(at, s.size()) < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (Lower(s[at + i]) != Lower(word[i])) return false;
  return true;
}

bool ContainsNoCase(std::string_view s, std::string_view word) {
  for (std::size_t at = 0; at + word.size() <= s.size(); ++at)
    if (StartsWithNoCase(s, at, word)) return true;
  return false;
}

// A word starts at `at`: no letter or digit stands right before it.
bool WordStart(std::string_view s, std::size_t at) { return at == 0 || (!IsLetter(s[at - 1]) && !IsDigit(s[at - 1])); }

void SkipBlanks(std::string_view s, std::size_t& at) {
  while (at < s.size() && s[at] == ' ') ++at;
}

// Decimal digits at `at`, capped; nullopt when there are none.
std::optional<long long> Digits(std::string_view s, std::size_t& at) {
  if (at >= s.size() || !IsDigit(s[at])) return std::nullopt;
  long long value = 0;
  while (at < s.size() && IsDigit(s[at])) value = std::min(kNumberCap, value * 10 + (s[at++] - '0'));
  return value;
}

// A whole number with an optional sign, as "%d" reads it after blanks.
std::optional<long long> SignedNumber(std::string_view s, std::size_t& at) {
  std::size_t k = at;
  SkipBlanks(s, k);
  bool negative = false;
  if (k < s.size() && (s[k] == '-' || s[k] == '+')) negative = s[k++] == '-';
  const std::optional<long long> value = Digits(s, k);
  if (!value) return std::nullopt;
  at = k;
  return negative ? -*value : *value;
}

// The "Fc" group: "Fc=2", "Fc 2-1", "Fc=1-13", "Fc=2 - 7", "Fc=2-1-13".
void ReadFlowCellGroup(std::string_view s, PairLabel& label) {
  for (std::size_t at = 0; at + 2 <= s.size(); ++at) {
    if (!StartsWithNoCase(s, at, "fc") || !WordStart(s, at)) continue;
    std::size_t k = at + 2;
    const bool equals = k < s.size() && s[k] == '=';
    if (!equals && !(k < s.size() && (s[k] == ' ' || IsDigit(s[k])))) continue;
    if (equals) ++k;
    SkipBlanks(s, k);
    label.flowCell = Digits(s, k).value_or(0);
    std::optional<long long> last;
    for (;;) {
      std::size_t j = k;
      SkipBlanks(s, j);
      if (j >= s.size() || s[j] != '-') break;
      ++j;
      const std::optional<long long> next = SignedNumber(s, j);
      if (!next) break;
      last = next;
      k = j;
    }
    // Only the "=" form carries its cycle as the group's last number; in
    // "Fc 2-1" the second number is the reference flow cell.
    if (equals && last) label.cycle = last;
    return;
  }
}

// "Cy 4", "Cycle: 5", "Cycle 5".
std::optional<long long> ReadCycleWord(std::string_view s) {
  for (std::size_t at = 0; at + 2 <= s.size(); ++at) {
    if (!StartsWithNoCase(s, at, "cy") || !WordStart(s, at)) continue;
    std::size_t k = at + 2;
    if (StartsWithNoCase(s, k, "cle")) k += 3;
    if (k < s.size() && IsLetter(s[k])) continue;
    if (k < s.size() && s[k] == ':') ++k;
    std::optional<long long> cycle = SignedNumber(s, k);
    if (cycle) return cycle;
  }
  return std::nullopt;
}

struct MolarPrefix {
  std::string_view text;  // as labels write it: µ in UTF-8 or Latin-1, or u
  double factor;
  char letter;            // as the sample table reads it; 0: none there
};

// The molar unit right after a number, or null; `length` its bytes.
const MolarPrefix* MolarUnit(std::string_view s, std::size_t at, std::size_t& length) {
  static constexpr MolarPrefix prefixes[] = {
      {"\xc2\xb5", 1e-6, 'u'}, {"\xce\xbc", 1e-6, 'u'}, {"\xb5", 1e-6, 'u'}, {"u", 1e-6, 'u'},
      {"n", 1e-9, 'n'},         {"p", 1e-12, 'p'},       {"f", 1e-15, 0},      {"m", 1e-3, 'm'},
      {"", 1, ' '}};
  for (const MolarPrefix& p : prefixes) {
    if (s.substr(at, p.text.size()) != p.text) continue;
    const std::size_t m = at + p.text.size();
    if (m < s.size() && s[m] == 'M' && (m + 1 == s.size() || !IsLetter(s[m + 1]))) {
      length = m + 1 - at;
      return &p;
    }
  }
  return nullptr;
}

// The first number that carries a molar unit ("Conc 18 µM", "2 nM").
void ReadConcentration(std::string_view s, PairLabel& label, std::size_t& begin, std::size_t& end) {
  for (std::size_t at = 0; at < s.size(); ++at) {
    if (!IsDigit(s[at]) || (at > 0 && (IsLetter(s[at - 1]) || IsDigit(s[at - 1]) || s[at - 1] == '.' ||
                                       s[at - 1] == '_' || s[at - 1] == '-')))
      continue;
    std::size_t k = at;
    // A comma between digits is a decimal comma ("18,5 µM").
    while (k < s.size() && (IsDigit(s[k]) || s[k] == '.' || (s[k] == ',' && k + 1 < s.size() && IsDigit(s[k + 1]))))
      ++k;
    if (k + 1 < s.size() && (s[k] == 'e' || s[k] == 'E') && (IsDigit(s[k + 1]) || s[k + 1] == '-')) {
      std::size_t e = k + 1;
      if (s[e] == '-') ++e;
      if (e < s.size() && IsDigit(s[e])) {
        k = e;
        while (k < s.size() && IsDigit(s[k])) ++k;
      }
    }
    const std::string_view number = s.substr(at, k - at);
    std::size_t u = k;
    SkipBlanks(s, u);
    std::size_t length = 0;
    const MolarPrefix* unit = MolarUnit(s, u, length);
    if (!unit) {
      at = k;
      continue;
    }
    begin = at;
    end = u + length;
    const double molar = ParseNumber(number, 0) * unit->factor;
    label.concentration = molar;
    if (unit->letter == ' ') {
      label.concentrationText = std::string(number) + "M";
    } else if (unit->letter) {
      label.concentrationText = std::string(number) + unit->letter + "M";
    } else {
      label.concentrationText = FormatMolar(molar);
    }
    return;
  }
}

// Parts of the label that say what the curve is, not which sample it shows.
bool IsKnownPart(std::string_view part) {
  std::size_t n = 0;
  while (n < part.size() && IsLetter(part[n])) ++n;
  const std::string_view word = part.substr(0, n);
  for (std::string_view known : {"run", "ch", "fc", "cy", "cycle", "refsub", "conc", "fitted", "flow", "channel"})
    if (word.size() == known.size() && StartsWithNoCase(word, 0, known)) return true;
  return ContainsNoCase(part, "fc=");
}

// The sample: the first part (between ";", or between runs of two blanks)
// that is neither a known part nor the concentration.
std::string ReadSample(std::string_view s, std::size_t concBegin, std::size_t concEnd) {
  const bool semicolons = s.find(';') != std::string_view::npos;
  std::size_t at = 0;
  while (at < s.size()) {
    std::size_t end = semicolons ? s.find(';', at) : s.find("  ", at);
    if (end == std::string_view::npos) end = s.size();
    const std::string_view part = Trim(s.substr(at, end - at));
    const bool holdsConcentration = concBegin < end && concEnd > at;
    if (!part.empty() && !holdsConcentration && !IsKnownPart(part)) return std::string(part);
    at = end + 1;
  }
  return {};
}

// The whole label is one positive decimal number with a decimal point
// ("1.250000"): digits, one point, digits. A whole number stays out, since
// the sample table would read it as a dilution step.
bool IsBareDecimal(std::string_view s) {
  const std::size_t point = s.find('.');
  if (point == std::string_view::npos || point == 0 || point + 1 == s.size()) return false;
  auto digits = [](std::string_view part) { return std::all_of(part.begin(), part.end(), IsDigit); };
  return digits(s.substr(0, point)) && digits(s.substr(point + 1)) && ParseNumber(s, 0) > 0;
}

}  // namespace

PairLabel ReadPairLabel(std::string_view text) {
  std::string_view s = Trim(text);
  if (s.size() >= 2 && s[s.size() - 2] == '_' && (Lower(s.back()) == 'x' || Lower(s.back()) == 'y'))
    s = Trim(s.substr(0, s.size() - 2));
  PairLabel label;
  label.fitted = ContainsNoCase(s, "fitted");
  ReadFlowCellGroup(s, label);
  if (const std::optional<long long> cycle = ReadCycleWord(s)) label.cycle = cycle;
  std::size_t concBegin = s.size(), concEnd = s.size();
  ReadConcentration(s, label, concBegin, concEnd);
  if (IsBareDecimal(s)) {
    label.unitlessConcentration = std::string(s);
    return label;
  }
  label.sample = ReadSample(s, concBegin, concEnd);
  return label;
}

std::vector<std::string_view> SplitColumnLine(std::string_view line, char separator) {
  std::vector<std::string_view> labels;
  std::size_t at = 0;
  for (;;) {
    const std::size_t end = line.find(separator, at);
    labels.push_back(Trim(line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at)));
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  if (labels.size() > 1 && labels.back().empty()) labels.pop_back();
  return labels;
}

bool ApplyPairLabels(const std::vector<std::string_view>& labels, RawRun& run, UnlabelledCycles unlabelled,
                     long long maxFlowCell) {
  const int curves = run.curves.CurveCount;
  std::vector<PairLabel> read(static_cast<std::size_t>(curves));
  std::vector<bool> labelled(static_cast<std::size_t>(curves), false);
  bool anyCycle = false;
  for (int c = 0; c < curves; ++c) {
    const std::size_t y = 2 * static_cast<std::size_t>(c) + 1;
    PairLabel label = y < labels.size() ? ReadPairLabel(labels[y]) : PairLabel{};
    if (!label.flowCell && !label.cycle && label.unitlessConcentration.empty() && y - 1 < labels.size())
      label = ReadPairLabel(labels[y - 1]);
    if (label.flowCell && *label.flowCell > maxFlowCell) return false;
    labelled[c] = label.flowCell || label.cycle || label.fitted;
    anyCycle = anyCycle || label.cycle.has_value();
    read[c] = std::move(label);
  }

  // Cycle ranks by first appearance, the data curves' before the fitted.
  std::map<long long, int> dataRanks, fittedRanks;
  std::vector<long long> cycles(static_cast<std::size_t>(curves), 0);
  long long previous = 0;
  for (int c = 0; c < curves; ++c) {
    if (unlabelled == UnlabelledCycles::CurveNumber && !anyCycle) {
      cycles[c] = c;
    } else if (read[c].cycle) {
      previous = *read[c].cycle;
      cycles[c] = previous;
    } else {
      cycles[c] = previous;
    }
    if (unlabelled == UnlabelledCycles::KeepPrevious && !labelled[c]) continue;
    auto& ranks = read[c].fitted ? fittedRanks : dataRanks;
    ranks.try_emplace(cycles[c], static_cast<int>(ranks.size()) + 1);
  }

  const int dataInjections = static_cast<int>(dataRanks.size());
  std::vector<bool> entered(dataRanks.size() + fittedRanks.size() + 1, false);
  for (int c = 0; c < curves; ++c) {
    if (unlabelled == UnlabelledCycles::KeepPrevious && !labelled[c]) continue;
    const PairLabel& label = read[c];
    TCurveInfo& info = run.info[c];
    if (label.flowCell) info.FlowCell = static_cast<int>(*label.flowCell);
    if (label.concentration) info.Concentration = *label.concentration;
    if (label.fitted) {
      info.Injection = dataInjections + fittedRanks.at(cycles[c]);
      run.curves.CurveFlags[c] |= cfHiddenInjection;
    } else {
      info.Injection = dataRanks.at(cycles[c]);
    }
    // The sample table gives every injection its concentration, the hidden
    // ones too, so the first curve of an injection enters its sample.
    if (!label.sample.empty() && label.concentration && !entered[info.Injection]) {
      entered[info.Injection] = true;
      run.samples.push_back({info.Injection, label.sample, "", label.concentrationText});
    } else if (!label.unitlessConcentration.empty() && !entered[info.Injection]) {
      entered[info.Injection] = true;
      // The label names no sample: the curves stay with the analyte the
      // tables start with, by its name.
      run.samples.push_back({info.Injection, kFirstAnalyteName, "", label.unitlessConcentration});
    }
  }
  return true;
}

}  // namespace kelvaris
