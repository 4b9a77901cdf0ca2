#include "model/sample_layout.h"

#include <cctype>
#include <cmath>
#include <limits>

#include "model/numbers.h"
#include "model/text_encoding.h"

namespace kelvaris {

namespace {

char Lower(char ch) { return static_cast<char>(std::tolower(static_cast<unsigned char>(ch))); }

bool ContainsNoCase(std::string_view text, char letter) {
  for (char ch : text)
    if (Lower(ch) == letter) return true;
  return false;
}

// A micro sign in UTF-8 (C2 B5) or, in Latin-1 text such as a cell typed in
// the window, the byte B5 alone.
bool ContainsMicroSign(std::string_view text) {
  return text.find(IsValidUtf8(text) ? "\xC2\xB5" : "\xB5") != std::string_view::npos;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

}  // namespace

CellPosition InjectionCell(int injection, int rows) {
  if (rows < 1) rows = 1;
  if (injection < 1) return {0, 0};
  return {(injection - 1) / rows + 1, (injection - 1) % rows + 1};
}

int InjectionOfCell(int col, int row, int rows) { return (col - 1) * rows + row; }

int ColumnsForInjections(int m, int rows) {
  if (rows < 1) rows = 1;
  return m < 1 ? 0 : (m + rows - 1) / rows;
}

std::string ColumnLetters(int col) {
  // Letters in the spreadsheet way: A..Z, AA..ZZ, and three letters beyond
  // that (column 703 is AAA) so that every column keeps a readable label.
  std::string s;
  for (int k = col; k > 0; k = (k - 1) / 26) s.insert(s.begin(), static_cast<char>('A' + (k - 1) % 26));
  return s;
}

std::string CellLabel(int col, int row) { return ColumnLetters(col) + std::to_string(row); }

bool ParseCellLabel(std::string_view label, int& col, int& row) {
  std::size_t i = 0;
  long long c = 0;
  for (; i < label.size() && std::isalpha(static_cast<unsigned char>(label[i])); ++i) {
    if (i == 4) return false;
    c = c * 26 + (std::toupper(static_cast<unsigned char>(label[i])) - 'A' + 1);
  }
  if (i == 0 || i == label.size() || label.size() - i > 7) return false;
  long long r = 0;
  for (; i < label.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(label[i]))) return false;
    r = r * 10 + (label[i] - '0');
  }
  if (r < 1) return false;
  col = static_cast<int>(c);
  row = static_cast<int>(r);
  return true;
}

double ReadMolarText(std::string_view text) {
  if (text.find("---") != std::string_view::npos || ContainsNoCase(text, 'x')) return kNotUsed;
  if (ContainsNoCase(text, 'd')) return kSolventStandard;
  const double value = ParseNumber(text, 0);
  // Dividing by the exact power of ten keeps "100uM" the double nearest to
  // 1e-4; multiplying by the inexact 1e-6 lands an ulp below, and it then
  // reads back as "100.0uM".
  if (ContainsNoCase(text, 'p')) return value / 1e12;
  if (ContainsNoCase(text, 'n')) return value / 1e9;
  if (ContainsNoCase(text, 'u') || ContainsMicroSign(text)) return value / 1e6;
  if (ContainsNoCase(text, 'm')) return value / 1000;
  return value;
}

int ReadWholeNumber(std::string_view text) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || text.size() > 10) return 0;
  long long v = 0;
  for (char ch : text) {
    if (!std::isdigit(static_cast<unsigned char>(ch))) return 0;
    v = v * 10 + (ch - '0');
  }
  if (v > std::numeric_limits<int>::max()) return 0;
  return static_cast<int>(negative ? -v : v);
}

namespace {

// Powers of ten as exact divisors, so that "130ug/ml" is the double nearest
// to 0.13 g/L and reads back as typed.
double TimesPowerOfTen(double value, int power) {
  const double p = std::pow(10.0, std::abs(power));
  return power < 0 ? value / p : value * p;
}

// The power of ten of a prefix letter that stands right before `at`; a micro
// sign counts in UTF-8 and, in a typed cell's Latin-1, as the byte B5.
int PrefixPowerBefore(std::string_view text, std::size_t at) {
  if (at == 0) return 0;
  switch (Lower(text[at - 1])) {
    case 'p': return -12;
    case 'n': return -9;
    case 'u': return -6;
    case 'm': return -3;
    case 'k': return 3;
    case '\xB5': return -6;
    default: return 0;
  }
}

}  // namespace

bool ReadMassText(std::string_view text, double& gramsPerLitre) {
  for (std::size_t g = 0; g + 1 < text.size(); ++g) {
    if (Lower(text[g]) != 'g' || text[g + 1] != '/') continue;
    std::size_t v = g + 2;
    while (v < text.size() && text[v] == ' ') ++v;
    std::string_view volume = text.substr(v);
    int volumePower;  // litres per volume unit, as a power of ten
    auto starts = [&](std::string_view word) {
      if (volume.size() < word.size()) return false;
      for (std::size_t i = 0; i < word.size(); ++i)
        if (Lower(volume[i]) != word[i]) return false;
      return true;
    };
    if (starts("ml")) {
      volumePower = -3;
    } else if (starts("ul") || starts("\xC2\xB5l") || starts("\xB5l")) {
      volumePower = -6;
    } else if (starts("l")) {
      volumePower = 0;
    } else {
      continue;
    }
    const double number = ParseNumber(text.substr(0, g), 0);
    gramsPerLitre = TimesPowerOfTen(number, PrefixPowerBefore(text, g) - volumePower);
    return true;
  }
  return false;
}

std::string MassUnitText(std::string_view unit) {
  std::string plain(unit);
  for (std::string_view micro : {std::string_view("\xC2\xB5"), std::string_view("\xB5")})
    for (std::size_t at; (at = plain.find(micro)) != std::string::npos;) plain.replace(at, micro.size(), "u");
  double grams = 0;
  return ReadMassText("1" + plain, grams) ? plain : std::string();
}

Concentration ReadConcentrationText(std::string_view text) {
  if (text.find("---") != std::string_view::npos || ContainsNoCase(text, 'x')) return {kNotUsed, false};
  if (ContainsNoCase(text, 'd')) return {kSolventStandard, false};
  double grams = 0;
  if (ReadMassText(text, grams)) return {grams, grams > 0};
  return {ReadMolarText(text), false};
}

Concentration ReadSampleCell(std::string_view cell, std::string_view stock, std::string_view dilution) {
  const Concentration value = ReadConcentrationText(cell);
  if (value.value < 0.99 || value.mass) return value;
  for (char ch : cell) {
    const char c = Lower(ch);
    if (c == '.' || c == ',' || c == 'e' || c == 'n' || c == 'u' || c == 'm') return value;
  }
  if (ContainsMicroSign(cell)) return value;
  // A whole number k is the k-th step of the dilution series.
  const Concentration stockValue = ReadConcentrationText(stock);
  const double factor = ParseNumber(dilution, 0);
  const int step = ReadWholeNumber(cell);
  // A stock that is a marker (not used, solvent) would give a negative
  // "concentration" that reads as a marker itself; it counts as no stock.
  if (stockValue.value <= 0 || !(factor > 0) || step <= 0) return {};
  return {stockValue.value / std::pow(factor, step - 1), stockValue.mass};
}

double SampleCellValue(std::string_view cell, std::string_view stock, std::string_view dilution) {
  return ReadSampleCell(cell, stock, dilution).value;
}

}  // namespace kelvaris
