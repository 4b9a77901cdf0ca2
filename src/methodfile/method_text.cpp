/*
 * Turns the raw bytes of a method file into the settings text its sections read, and writes and
 * reads that text's line formats. MethodTextPart cuts the bytes down to the settings text.
 * MethodValue, WindowFields and MethodScanner then split it into values and tokens; the scanner
 * keeps a position into a string_view and never moves past its end. The parameter, KinParam and
 * KinStatus writers use ExactNumber and EscapeLineText so that their readers get the same values
 * back. Each reader stops at the first field it cannot parse and leaves later fields as they were.
 */
#include "methodfile/method_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "import/file_bytes.h"

namespace kelvaris {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// "%lf" over a token: the number at its start; false when none.
bool ReadDouble(std::string_view& text, double& value) {
  // Neither white space nor a leading '+' is taken by from_chars, so both are stepped over here as
  // "%lf" would; " +2.5e3 x" gives 2500 and leaves " x".
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  std::size_t start = i;
  if (i < text.size() && text[i] == '+') start = ++i;
  const char* first = text.data() + start;
  double read = 0;
  const auto result = std::from_chars(first, text.data() + text.size(), read);
  // Infinities, NaN and numbers past the double range would poison the fit.
  if (result.ec != std::errc{} || !std::isfinite(read)) return false;
  value = read;
  // The consumed prefix includes the skipped blanks and sign, measured from the view's own start.
  text.remove_prefix(static_cast<std::size_t>(result.ptr - text.data()));
  return true;
}

// A scanner over the rest gives the same "%d" rules, clamping included; on failure the view is
// left untouched.
bool ReadIntToken(std::string_view& text, int& value) {
  MethodScanner s(text);
  if (!s.ReadInt(value)) return false;
  text.remove_prefix(s.Position());
  return true;
}

// Returns the first run of non-blank characters, empty when only blanks remain, and leaves the
// view just after it.
std::string_view ReadWord(std::string_view& text) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  std::size_t end = i;
  while (end < text.size() && !IsSpace(text[end])) ++end;
  const std::string_view word = text.substr(i, end - i);
  text.remove_prefix(end);
  return word;
}

}  // namespace

int MethodFileVersion(std::string_view header) {
  auto digit = [&](std::size_t i) { return i < header.size() && IsDigit(header[i]) ? header[i] - '0' : 0; };
  // Positions past the end count as 0, so a header shorter than 13 characters still gives a
  // version, "Kelvaris 2" giving 200.
  return 100 * digit(9) + 10 * digit(11) + digit(12);
}

std::string_view MethodValue(std::string_view line) {
  const std::size_t colon = line.find(':');
  // The one character after the colon is skipped without being checked: "Key:" gives "" and "Key:
  // 5" gives "5".
  if (colon == std::string_view::npos || colon + 2 > line.size()) return {};
  return line.substr(colon + 2);
}

std::vector<std::string_view> WindowFields(std::string_view value, int version) {
  const std::string_view separator = version >= kTabSeparatedVersion ? "\t" : ", ";
  std::vector<std::string_view> fields;
  // At most three fields are split off; the third keeps any further separators, so "a, b, c, d"
  // before version 110 gives "a", "b" and "c, d".
  while (fields.size() < 3) {
    const std::size_t at = value.find(separator);
    fields.push_back(value.substr(0, at));
    if (at == std::string_view::npos) break;
    value.remove_prefix(at + separator.size());
  }
  return fields;
}

bool MethodScanner::ReadLine(std::string_view& line) {
  if (pos_ >= text_.size()) return false;
  std::size_t end = text_.find('\n', pos_);
  if (end == std::string_view::npos) end = text_.size();
  line = text_.substr(pos_, end - pos_);
  // After a final line with no line feed, pos_ sits at the end; a trailing line feed yields no
  // extra empty line.
  pos_ = std::min(end + 1, text_.size());
  return true;
}

bool MethodScanner::ReadInt(int& value) {
  while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
  std::size_t i = pos_;
  bool negative = false;
  // Only the local index moves past the sign, so a sign without a digit leaves pos_ just after the
  // white space.
  if (i < text_.size() && (text_[i] == '-' || text_[i] == '+')) negative = text_[i++] == '-';
  if (i >= text_.size() || !IsDigit(text_[i])) return false;
  long long n = 0;
  // Capping at 2^32 keeps n from overflowing on long digit runs; "99999999999" clamps to INT_MAX
  // and its negative to INT_MIN.
  for (; i < text_.size() && IsDigit(text_[i]); ++i) n = std::min<long long>(n * 10 + (text_[i] - '0'), 1LL << 32);
  n = negative ? -n : n;
  value = static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX));
  pos_ = i;
  return true;
}

void MethodScanner::Skip(std::string_view set) {
  while (pos_ < text_.size() && set.find(text_[pos_]) != std::string_view::npos) ++pos_;
}

std::string_view MethodScanner::ReadUntil(std::string_view stops) {
  const std::size_t start = pos_;
  while (pos_ < text_.size() && stops.find(text_[pos_]) == std::string_view::npos) ++pos_;
  return text_.substr(start, pos_ - start);
}

std::string MethodTextPart(std::string_view bytes) {
  // Everything from the first 1A byte on is dropped before the lines are split.
  const std::size_t marker = bytes.find('\x1a');
  if (marker != std::string_view::npos) bytes = bytes.substr(0, marker);
  std::string text;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = bytes.find('\n', pos);
    const bool last = end == std::string_view::npos;
    if (last) end = bytes.size();
    std::string_view line = bytes.substr(pos, end - pos);
    // A CR is removed only when it ends a line.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The curves after these lines are read by the first pass; no setting
    // follows them.
    const bool data = line.find(':') != std::string_view::npos &&
                      (line.substr(0, 10) == "Input data" || line.substr(0, 11) == "Input bin 1");
    if (data) break;
    text.append(line);
    // The last line gets no line feed added, so the text ends as the bytes did.
    if (!last) text += '\n';
    pos = end + 1;
  }
  return text;
}

std::string ExactNumber(double value) {
  // Non-finite values become "0" because ReadDouble refuses infinities and NaN.
  if (!std::isfinite(value)) return "0";
  char text[40];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

void WriteKineticParameterLine(std::string& out, const char* name, int curve, const KineticParameter& p) {
  // strnlen bounds the text by its array, so a text that fills the array without a terminator is
  // still written correctly.
  const std::size_t length = strnlen(p.text, sizeof p.text);
  out += name;
  out += ": " + std::to_string(curve) + ' ' + ExactNumber(p.value) + ' ' + ExactNumber(p.error) + ' ' +
         std::to_string(p.linkTarget);
  for (unsigned char sw : {p.fit, p.linked, p.fitSetByUser, p.linkSet}) out += sw ? " 1" : " 0";
  // The text follows one blank unescaped; the reader takes only its first blank-delimited word.
  out += ' ';
  out.append(p.text, length);
  out += '\n';
}

void ReadKineticParameterLine(std::string_view text, KineticParameter& p, int& curve) {
  // fitSetByUser, linkSet and the text are not reset here and keep their old values up to the
  // field where reading stops.
  p.value = p.error = 0;
  p.linkTarget = 0;
  p.fit = p.linked = 0;
  curve = -1;
  if (!ReadIntToken(text, curve)) return;
  if (!ReadDouble(text, p.value) || !ReadDouble(text, p.error) || !ReadIntToken(text, p.linkTarget)) return;
  unsigned char* switches[] = {&p.fit, &p.linked, &p.fitSetByUser, &p.linkSet};
  for (unsigned char* sw : switches) {
    int n = 0;
    if (!ReadIntToken(text, n)) return;
    *sw = n != 0;
  }
  const std::string_view word = ReadWord(text);
  if (!word.empty()) p.SetText(word);
}

void WriteKinParamLine(std::string& out, const TCurveKinetics& r) {
  out += "KinParam: " + ExactNumber(r.kaKdCovariance) + ' ' + ExactNumber(r.residualSumOfSquares) + ' ' +
         std::to_string(r.model) + ' ' + std::to_string(r.tableRow) + "\n\n";
}

void ReadKinParamLine(std::string_view value, TCurveKinetics& r) {
  double covariance = 0, sum = 0;
  int model = 0, row = 0;
  // Each field is stored only after it parses, so from the first bad one on the record keeps what
  // it held.
  if (!ReadDouble(value, covariance)) return;
  r.kaKdCovariance = covariance;
  if (!ReadDouble(value, sum)) return;
  r.residualSumOfSquares = sum;
  if (!ReadIntToken(value, model)) return;
  // An unknown model would make the evaluation refuse every curve.
  if (model >= 0 && model < kKineticModels) r.model = model;
  // A negative row is ignored.
  if (ReadIntToken(value, row) && row >= 0) r.tableRow = row;
}

std::string EscapeLineText(std::string_view text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    switch (ch) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default:
        // Bytes from 80 up are copied as they are; a 1A byte becomes the four characters "\x1A",
        // so it can no longer end the text part.
        if (byte < 0x20 || byte == 0x7f) {
          out += "\\x";
          out += hex[byte >> 4];
          out += hex[byte & 0x0f];
        } else {
          out += ch;
        }
    }
  }
  return out;
}

bool HasControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char ch) {
    const auto byte = static_cast<unsigned char>(ch);
    return byte < 0x20 || byte == 0x7f;
  });
}

std::string UnescapeLineText(std::string_view text) {
  auto hexValue = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    // A backslash at the very end is kept as it stands.
    if (ch != '\\' || i + 1 >= text.size()) {
      out += ch;
    } else if (next == '\\' || next == 't' || next == 'n' || next == 'r') {
      out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : '\\';
      ++i;
    } else if (next == 'x' && i + 3 < text.size() && hexValue(text[i + 2]) >= 0 && hexValue(text[i + 3]) >= 0) {
      out += static_cast<char>(hexValue(text[i + 2]) * 16 + hexValue(text[i + 3]));
      i += 3;
    } else {
      out += ch;
    }
  }
  return out;
}

std::vector<std::string> MethodDataFilePaths(const std::string& written, const std::string& methodPath) {
  // A path counts as Windows-absolute when it starts with a backslash or with a letter and a
  // colon, as in "C:data.txt".
  const bool windowsAbsolute =
      written.size() >= 2 && (written[0] == '\\' || (std::isalpha(static_cast<unsigned char>(written[0])) && written[1] == ':'));
  const std::string folder = FolderOf(methodPath);
  if (written.empty() || written[0] == '/' || windowsAbsolute || folder.empty()) return {written};
  const std::string beside = folder + written;
  // When the folder-based and the written path normalise to the same path, it is tried only once.
  if (std::filesystem::path(beside).lexically_normal() == std::filesystem::path(written).lexically_normal())
    return {written};
  return {beside, written};
}

void WriteKineticStatusLine(std::string& out, int flowCell, std::string_view status) {
  out += std::string(kKineticStatusKey) + ": " + std::to_string(flowCell) + ' ' + EscapeLineText(status) + "\n\n";
}

bool ReadKineticStatusLine(std::string_view value, int& flowCell, std::string& status) {
  MethodScanner s(value);
  if (!s.ReadInt(flowCell)) return false;
  // One blank separates the number from the text, which may itself begin
  // with blanks.
  if (s.Peek() == ' ') s.Get();
  status = UnescapeLineText(value.substr(s.Position()));
  return true;
}

}  // namespace kelvaris
